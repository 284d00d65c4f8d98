// SPDX-License-Identifier: MIT
#ifndef PARLO_EDITOR_FINDREPLACE_H
#define PARLO_EDITOR_FINDREPLACE_H

#include <zufind.h>

#include <QObject>
#include <QPointer>
#include <QStringList>

class QTextEdit;
class ZuFindDialog;
class ZuReplace;
class ZuReplaceDialog;

/**
 * Find and replace for a QTextEdit, built from the library's pieces: the dialogs collect the
 * pattern and options, a ZuFind or ZuReplace "run" searches a plain-text copy of the document,
 * and this class turns what the run reports into selections and document edits.
 *
 * Every position a run reports is relative to the text it was fed; the text is either the whole
 * document or, with "Selected text", the selection, so a scope start is added to each position.
 * A run that waits for the user (Find Next, the replace prompt) ends when the user edits the
 * text meanwhile, since its copy no longer matches the document.
 */
class FindReplace : public QObject
{
    Q_OBJECT
public:
    explicit FindReplace(QTextEdit *edit);

    /** Whether a find run is in progress, so that Find Next and Find Previous can go on. */
    bool canFindNext() const { return m_findRun != nullptr; }

public Q_SLOTS:
    void find();
    void findNext();
    void findPrevious();
    void replace();
    /** Re-reads the texts this class gives the dialogs; the dialogs translate the rest. */
    void retranslate();

Q_SIGNALS:
    void canFindNextChanged(bool canFindNext);

private:
    struct Scope
    {
        int start = 0; // document position of the run's text
        int length = 0;
        int startIndex = -1; // where the first search starts in that text; -1: at its start (end)
        QString copy; // the run's text as it last reported it
    };

    void startFind();
    void startReplace();
    void replaceNext();
    void selectMatch(int position, int length);
    void applyReplacement(const QString &text, int index, int replacedLength, int matchedLength);
    void endFind();
    void endReplace();
    Scope scopeFor(long options) const;
    QString textOf(const Scope &scope) const;
    bool isOutOfDate(const Scope &scope) const;

    QTextEdit *m_edit;
    QPointer<ZuFindDialog> m_findDialog;
    QPointer<ZuReplaceDialog> m_replaceDialog;
    ZuFind *m_findRun = nullptr;
    ZuReplace *m_replaceRun = nullptr;
    Scope m_findScope;
    Scope m_replaceScope;
    int m_lastReplacement = -1;
};

#endif
