#pragma once

#include "drill/rules/testrule.h"
#include "platform/record/recordstore.h"

#include <QWidget>

// A small stamp for one timed test of a table: an empty ring until it is passed, then red,
// and gold for a pass well under the limit. It carries the kind's first kana.
class TestStamp : public QWidget
{
    Q_OBJECT

public:
    TestStamp(qint16 table, tovikbas::TestKind kind, QWidget *parent = nullptr);

    void setBest(const platform::TestBest &best);
    const platform::TestBest &best() const { return m_best; }

    // "3のだん あがり ごうかく 18.4びょう", or "3のだん あがり まだ".
    static QString nameOf(qint16 table, tovikbas::TestKind kind, const platform::TestBest &best);

    // The kana's font in a stamp of this side.
    static QFont markFont(qreal side);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint16 m_table;
    tovikbas::TestKind m_kind;
    platform::TestBest m_best;
};
