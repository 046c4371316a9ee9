#pragma once

#include "windows/paper/classsheetpaper.h"

#include <QWidget>

// The 九九検定表 on the screen, drawn as on paper: a click on a child's row asks for her card.
class SheetView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 24;
    static constexpr int SheetWidth = 1160;

    explicit SheetView(QWidget *parent = nullptr);

    void setSheet(const classsheetpaper::SheetPaper &sheet);
    const classsheetpaper::SheetPaper &sheet() const { return m_sheet; }
    classsheetpaper::SheetLayout layout() const;
    // The child whose row was clicked last.
    qint32 clickedChild() const { return m_clicked; }

signals:
    void childClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    classsheetpaper::SheetPaper m_sheet;
    qint32 m_clicked = 0;
};
