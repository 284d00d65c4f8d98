// SPDX-License-Identifier: MIT
#ifndef ZUTEXTEDITFIND_P_H
#define ZUTEXTEDITFIND_P_H

#include "zutexteditmatches_p.h"

#include <zufinddialog.h>
#include <zureplacedialog.h>

#include <QPointer>

class QString;
class ZuFind;
class ZuReplace;
class ZuTextEdit;

/*
 * The find and replace runs of one ZuTextEdit: its two dialogs, the run in progress of each kind,
 * what a run was fed, and how matches are selected and replacements written into the document.
 * The editor's find and replace slots forward here.
 */
class ZuTextEditFindController
{
public:
    explicit ZuTextEditFindController(ZuTextEdit *editor);
    ~ZuTextEditFindController();
    ZuTextEditFindController(const ZuTextEditFindController &) = delete;
    ZuTextEditFindController &operator=(const ZuTextEditFindController &) = delete;

    void showFindDialog();
    void startFind();
    void findNext();
    void findPrevious();
    void showReplaceDialog();
    void startReplace();
    void replaceNext();

    bool hasFindRun() const { return findRun != nullptr; }
    // Whether a replacement is being written into the document right now.
    bool writesToDocument() const { return ownEdits > 0; }
    bool highlightsAllMatches() const { return matches.highlighting(); }
    void setHighlightAllMatches(bool on) { matches.setHighlighting(on); }

private:
    int startRun(ZuFind *run, ZuTextRange *scope, void (ZuTextEditFindController::*next)());
    ZuTextRange selectionScope(long options) const;
    QString textIn(const ZuTextRange &scope) const;
    void selectMatch(int matchingIndex, int matchedLength);
    void applyReplacement(const QString &text, int replacementIndex, int replacedLength,
                          int matchedLength);
    void endFindRun();
    void endReplaceRun(bool report);
    bool refeedStaleFindRun();
    void replaceAllInOneBlock();
    void documentEdited();
    void abandonReplaceRun();
    void endRunOnOtherDocument(const ZuFind *run);

    ZuTextEdit *const editor;
    // The application may delete a dialog, from its okClicked for instance.
    QPointer<ZuFindDialog> findDialog;
    ZuFind *findRun = nullptr;
    QPointer<ZuReplaceDialog> replaceDialog;
    ZuReplace *replaceRun = nullptr;
    int findStartIndex = 0;
    int replaceStartIndex = 0;
    int lastReplacementIndex = -1;
    // With "Selected text", the part of the document a run searches (and follows as it is
    // edited); else the whole document. The runs are fed that part only, so their positions
    // are relative to its start.
    ZuTextRange findScope;
    ZuTextRange replaceScope;
    // Every match of the find run, counted and painted.
    ZuTextEditMatches matches;

    // A run's positions are those of the text it was fed: an edit since leaves them stale.
    bool findRunStale = false;
    // Non-zero while the editor writes the replace run's replacements into the document.
    int ownEdits = 0;
};

#endif
