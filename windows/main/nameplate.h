#pragma once

#include <QLabel>

// Who answers now, on a small yellow plate with a pink edge near the mascot. Drawn by hand:
// a style sheet would load the toolkit's style sheet machinery into every run for it.
class NamePlate : public QLabel
{
    Q_OBJECT

public:
    explicit NamePlate(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
