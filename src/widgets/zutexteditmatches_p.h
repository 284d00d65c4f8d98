// SPDX-License-Identifier: MIT
#ifndef ZUTEXTEDITMATCHES_P_H
#define ZUTEXTEDITMATCHES_P_H

#include <zufind.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class ZuTextEdit;

// A range of the document that follows its edits; text typed just before it stays outside.
struct ZuTextRange
{
    int from = 0;
    int to = -1; // negative: up to the end of the document

    bool isWhole() const { return to < 0; }
    void follow(int position, int removed, int added);
};

/*
 * Every match of a ZuTextEdit's find run: counted in slices on a time budget, so that a long
 * document never blocks the event loop, and painted for the visible part as extra selections
 * while highlighting is on. It knows the run's pattern, options and range, and which match the
 * run selected last; an edit makes it count the current text anew.
 */
class ZuTextEditMatches : public QObject
{
public:
    explicit ZuTextEditMatches(ZuTextEdit *editor);
    ~ZuTextEditMatches() override;

    bool highlighting() const { return highlightOn; }
    void setHighlighting(bool on);

    /** A find run starts: @p pattern under @p options in the document's [from, to). */
    void start(const QString &pattern, long options, int from, int to);
    /** The run selected the match at document position @p position. */
    void setCurrent(int position);
    /** The run ended: nothing is counted or painted any more. */
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool wanted() const;
    void recount();
    void countSlice();
    void documentChanged(int position, int removed, int added);
    void updateHighlights();
    void visibleRange(int *from, int *to) const;
    int indexOf(int position) const;
    void report();

    ZuTextEdit *const editor;
    bool highlightOn = false;
    bool running = false;
    QString pattern;
    long options = 0;
    // The run's range in document positions.
    ZuTextRange range;

    // What is being counted: the run's range of the document as it was when counting started,
    // its matches in positions of that text, and where the next slice starts.
    QString text;
    int offset = 0;
    QList<ZuFindMatch> matches;
    int countedTo = 0;
    bool counting = false;
    bool cutShort = false;
    int chunk = 0;
    int currentPosition = -1;
    // Whether extra selections of this class are set: without any, scrolling leaves the
    // application's own alone.
    bool shownAny = false;
    QTimer sliceTimer;
    QTimer recountTimer;
    QList<QMetaObject::Connection> connections;
};

#endif
