#pragma once

#include <QWidget>

#include <array>

class LineElement;
class QLabel;

// The opening: a small borderless black window in which the girl appears, the maker's
// mark is drawn stroke by stroke while the background flashes, and the year and "for
// Kids!" follow, to a jingle. Its load handler plays it all before returning.
class Demoform : public QWidget
{
    Q_OBJECT

public:
    static constexpr int StrokeCount = 19;

    explicit Demoform(QWidget *parent = nullptr);
    ~Demoform() override;

    // The load handler: places the window, starts the jingle and plays the animation.
    void Form_Load();
    // The timeline of the opening; shows the window first.
    void Animation();

    // Set once a key has silenced the jingle: a later load then leaves it unstarted.
    bool NoPlayMode = false;

    QLabel *Image1() const { return m_Image1; }
    QLabel *Image2(int index) const { return m_Image2.at(size_t(index)); }
    QLabel *Label1() const { return m_Label1; }
    QLabel *Label2() const { return m_Label2; }
    // Strokes are numbered 1 to 19, as the mark's groups count them.
    LineElement *Line1(int index) const { return m_Line1.at(size_t(index - 1)); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createMark();
    void makeFrame(int index, int left, int top, int height);

    // Shift: bits 1 Shift, 2 Ctrl, 4 Alt.
    void Form_KeyDown(int keyCode, int shift);
    void showFrame(int index);
    void showStrokes(int first, int last);

    QLabel *m_Image1 = nullptr;
    std::array<LineElement *, StrokeCount> m_Line1{};
    QLabel *m_Label1 = nullptr;
    QLabel *m_Label2 = nullptr;
    std::array<QLabel *, 8> m_Image2{};
};
