// SPDX-License-Identifier: MIT
#include "zutexteditfind_p.h"

#include "ownedit_p.h"
#include "zutextedit.h"

#include <zufind.h>
#include <zufinddialog.h>
#include <zulocalizedstring.h>
#include <zureplace.h>
#include <zureplacedialog.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool holdsFromCursorOrBackwards(long options)
{
    return options & (ZuFind::FromCursor | ZuFind::FindBackwards);
}

// Gives the editor's replace dialog a title, and a new one after a language switch, which a
// widget passes on to its children: ZuReplaceDialog leaves its title to the caller.
class ReplaceDialogTitle : public QObject
{
public:
    explicit ReplaceDialogTitle(QWidget *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        retitle();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            retitle();
        }
        return QObject::event(event);
    }

private:
    void retitle() { m_dialog->setWindowTitle(zuI18nc("@title:window", "Replace Text")); }

    QWidget *const m_dialog;
};

// Raises @p dialog, or makes it with @p make on first use, its OK running @p onOk. With a
// selection, "Selected text" is offered, and checked, as a dialog made with one has it.
template<typename Dialog, typename Make, typename OnOk>
void showDialog(ZuTextEdit *editor, QPointer<Dialog> &dialog, Make make, OnOk onOk)
{
    if (editor->document()->isEmpty()) {
        return;
    }
    const bool hasSelection = editor->textCursor().hasSelection();
    if (dialog) {
        dialog->setHasSelection(hasSelection);
        if (hasSelection) {
            dialog->setOptions(dialog->options() | ZuFind::SelectedText);
        }
        dialog->activateWindow();
    } else {
        dialog = make(hasSelection);
        QObject::connect(dialog, &ZuFindDialog::okClicked, editor, onOk);
    }
    dialog->show();
}

} // namespace

ZuTextEditFindController::ZuTextEditFindController(ZuTextEdit *editor)
    : editor(editor)
    , matches(editor)
{ }

ZuTextEditFindController::~ZuTextEditFindController()
{
    delete findDialog.data();
    delete findRun;
    delete replaceRun;
    delete replaceDialog.data();
}

// ---------------------------------------------------------------------------------------------
// Find

void ZuTextEditFindController::showFindDialog()
{
    showDialog(
        editor, findDialog,
        [this](bool hasSelection) {
            return new ZuFindDialog(editor, hasSelection ? ZuFind::SelectedText : 0, QStringList(),
                                    hasSelection, false);
        },
        [this] { startFind(); });
}

// What the find and the replace run share: their scope and start, and a match selected when
// found.
int ZuTextEditFindController::startRun(ZuFind *run, ZuTextRange *scope,
                                       void (ZuTextEditFindController::*next)())
{
    *scope = selectionScope(run->options());
    QObject::connect(run, &ZuFind::textFound, editor,
                     [this, run, scope](const QString &, int matchingIndex, int matchedLength) {
                         selectMatch(scope->from + matchingIndex, matchedLength);
                         if (run == findRun) {
                             matches.setCurrent(scope->from + matchingIndex);
                         }
                     });
    QObject::connect(run, &ZuFind::findNext, editor, [this, next] { (this->*next)(); });
    QObject::connect(
        editor->document(), &QTextDocument::contentsChange, run,
        [scope](int position, int removed, int added) { scope->follow(position, removed, added); });
    // A run follows its document: setDocument() ends it, as a new text does. QTextEdit tells of
    // a new document only through textChanged.
    QObject::connect(editor, &QTextEdit::textChanged, run,
                     [this, run, document = QPointer<QTextDocument>(editor->document())] {
                         if (editor->document() != document) {
                             endRunOnOtherDocument(run);
                         }
                     });
    if (!scope->isWhole()) {
        return -1; // the start of the selection, or its end searching backwards
    }
    return holdsFromCursorOrBackwards(run->options()) ? editor->textCursor().anchor() : 0;
}

ZuTextRange ZuTextEditFindController::selectionScope(long options) const
{
    const QTextCursor c = editor->textCursor();
    if (!(options & ZuFind::SelectedText) || !c.hasSelection()) {
        return ZuTextRange();
    }
    return ZuTextRange {c.selectionStart(), c.selectionEnd()};
}

QString ZuTextEditFindController::textIn(const ZuTextRange &scope) const
{
    const QString text = editor->toPlainText();
    if (scope.isWhole()) {
        return text;
    }
    return text.mid(scope.from, scope.to - scope.from);
}

void ZuTextEditFindController::startFind()
{
    if (!findDialog) {
        return;
    }
    delete findRun;
    findRun = nullptr;
    if (findDialog->pattern().isEmpty()) {
        return;
    }
    findRun = new ZuFind(findDialog->pattern(), findDialog->options(), editor);
    findRunStale = false;
    findStartIndex = startRun(findRun, &findScope, &ZuTextEditFindController::findNext);
    matches.start(findRun->pattern(), findRun->options(), findScope.from, findScope.to);
    // Any edit the run does not know of makes its copy of the text out of date.
    QObject::connect(editor->document(), &QTextDocument::contentsChange, findRun,
                     [this] { findRunStale = true; });
    findDialog->close();
    findRun->closeFindNextDialog();
    findNext();
}

bool ZuTextEditFindController::refeedStaleFindRun()
{
    // The document changed since the run was fed: go on in the current text from the current
    // selection, so that no position of the old text is used.
    findRunStale = false;
    const QTextCursor c = editor->textCursor();
    const int from = findScope.from;
    int start = 0;
    if (findRun->options() & ZuFind::FindBackwards) {
        start = c.hasSelection() ? c.selectionStart() - 1 : c.position();
        if (start < from) {
            return false;
        }
    } else {
        start = c.hasSelection() ? c.selectionStart() + 1 : c.position();
    }
    const QString text = textIn(findScope);
    if (start - from > text.size()) {
        return false;
    }
    findRun->setData(text, std::max(0, start - from));
    return true;
}

void ZuTextEditFindController::findNext()
{
    if (!findRun) {
        return;
    }
    // The report's event loop may delete the editor, and this with it.
    const QPointer<ZuTextEdit> alive(editor);
    if (!editor->document()->isEmpty()) {
        bool searchable = true;
        if (findRun->needData()) {
            findRunStale = false;
            findRun->setData(textIn(findScope), findStartIndex);
        } else if (findRunStale) {
            searchable = refeedStaleFindRun();
        }
        if (searchable && findRun->find() == ZuFind::Match) {
            return;
        }
        if (!alive) {
            return;
        }
        findRun->displayFinalDialog();
        if (!alive) {
            return;
        }
    }
    endFindRun();
}

void ZuTextEditFindController::endFindRun()
{
    if (!findRun) {
        return;
    }
    QObject::disconnect(findRun, nullptr, editor, nullptr);
    QObject::disconnect(editor->document(), nullptr, findRun, nullptr);
    findRun->deleteLater();
    findRun = nullptr;
    matches.stop();
}

void ZuTextEditFindController::findPrevious()
{
    if (!findRun) {
        return;
    }
    const QPointer<ZuTextEdit> alive(editor);
    const long options = findRun->options();
    findRun->setOptions(options ^ ZuFind::FindBackwards);
    findNext();
    if (alive && findRun) {
        findRun->setOptions(options);
    }
}

void ZuTextEditFindController::selectMatch(int matchingIndex, int matchedLength)
{
    QTextCursor c = editor->textCursor();
    c.setPosition(matchingIndex);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, matchedLength);
    editor->setTextCursor(c);
    editor->ensureCursorVisible();
}

// ---------------------------------------------------------------------------------------------
// Replace

void ZuTextEditFindController::showReplaceDialog()
{
    showDialog(
        editor, replaceDialog,
        [this](bool hasSelection) {
            auto *dialog = new ZuReplaceDialog(editor, hasSelection ? ZuFind::SelectedText : 0,
                                               QStringList(), QStringList(), hasSelection);
            new ReplaceDialogTitle(dialog);
            return dialog;
        },
        [this] { startReplace(); });
}

void ZuTextEditFindController::startReplace()
{
    if (!replaceDialog) {
        return;
    }
    delete replaceRun;
    replaceRun = nullptr;
    if (replaceDialog->pattern().isEmpty()) {
        editor->ensureCursorVisible();
        return;
    }
    replaceRun = new ZuReplace(replaceDialog->pattern(), replaceDialog->replacement(),
                               replaceDialog->options(), editor);
    replaceStartIndex = startRun(replaceRun, &replaceScope, &ZuTextEditFindController::replaceNext);
    QObject::connect(
        replaceRun, &ZuReplace::textReplaced, editor,
        [this](const QString &text, int replacementIndex, int replacedLength, int matchedLength) {
            applyReplacement(text, replacementIndex, replacedLength, matchedLength);
        });
    QObject::connect(editor->document(), &QTextDocument::contentsChange, replaceRun,
                     [this] { documentEdited(); });
    replaceDialog->close();
    replaceNext();
}

void ZuTextEditFindController::documentEdited()
{
    // The run's copy of the text no longer matches the document, so its next replacement would
    // land on the wrong characters: end the run instead. Only a run that waits for the user can
    // see such an edit; the editor's own replacements are not counted.
    if (ownEdits || !replaceRun || replaceRun->needData()) {
        return;
    }
    abandonReplaceRun();
}

// Ends the replace run quietly, its prompt closed for good.
void ZuTextEditFindController::abandonReplaceRun()
{
    if (QDialog *prompt = replaceRun->replaceNextDialog(false)) {
        prompt->hide();
    }
    replaceRun->closeReplaceNextDialog();
    endReplaceRun(false);
}

void ZuTextEditFindController::endRunOnOtherDocument(const ZuFind *run)
{
    if (run == findRun) {
        endFindRun();
    } else if (run == replaceRun) {
        abandonReplaceRun();
    }
}

void ZuTextEditFindController::replaceNext()
{
    if (!replaceRun) {
        return;
    }
    // Receivers of the document's signals, and the report's event loop, may delete the editor and
    // this with it.
    const QPointer<ZuTextEdit> alive(editor);
    lastReplacementIndex = -1;
    const bool prompting = replaceRun->options() & ZuFind::PromptOnReplace;
    // The editor's own writes, also those the document reports only when the block ends.
    if (!prompting) {
        ++ownEdits;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        editor->textCursor().beginEditBlock();
        editor->viewport()->setUpdatesEnabled(false);
    }
    if (replaceRun->needData()) {
        replaceRun->setData(textIn(replaceScope), replaceStartIndex);
    }
    ZuFind::Result result = ZuFind::NoMatch;
    if (!prompting) {
        replaceAllInOneBlock();
    } else {
        const QPointer<ZuReplace> run = replaceRun;
        result = run->replace();
        if (!alive) {
            return;
        }
        if (!run) {
            result = ZuFind::NoMatch;
        }
    }
    if (!prompting) {
        editor->textCursor().endEditBlock();
        if (!alive) {
            QApplication::restoreOverrideCursor();
            return;
        }
        --ownEdits;
        if (lastReplacementIndex >= 0) {
            QTextCursor c = editor->textCursor();
            if (replaceScope.isWhole()) {
                c.setPosition(lastReplacementIndex);
            } else {
                // The selection the user replaced in, as long as the replacements made it.
                c.setPosition(replaceScope.from);
                c.setPosition(replaceScope.to, QTextCursor::KeepAnchor);
            }
            editor->setTextCursor(c);
            editor->ensureCursorVisible();
        }
        editor->viewport()->setUpdatesEnabled(true);
        editor->viewport()->update();
        QApplication::restoreOverrideCursor();
    }
    if (result == ZuFind::NoMatch) {
        endReplaceRun(true);
    }
}

void ZuTextEditFindController::replaceAllInOneBlock()
{
    // The editor owns its run, so it takes the run's replacements as one list instead of one
    // signal per match, and writes them with one cursor inside the open edit block, from the
    // last to the first so that each lands where the list says.
    const QList<ZuReplaceEdit> edits = replaceRun->replaceRemaining();
    if (edits.isEmpty()) {
        return;
    }
    const bool backwards = replaceRun->options() & ZuFind::FindBackwards;
    OwnEdit writing(ownEdits, editor);
    QTextCursor c(editor->document());
    const int offset = replaceScope.from;
    int grown = 0;
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit) {
        c.setPosition(offset + edit->position);
        c.setPosition(offset + edit->position + edit->length, QTextCursor::KeepAnchor);
        c.insertText(edit->replacement);
        if (edit != edits.crbegin()) {
            grown += int(edit->replacement.size()) - edit->length;
        }
    }
    // Where the run's last replacement starts now: backwards it is the first in the text.
    lastReplacementIndex =
        offset + (backwards ? edits.constFirst().position : edits.constLast().position + grown);
}

void ZuTextEditFindController::endReplaceRun(bool report)
{
    if (!replaceRun) {
        return;
    }
    const QPointer<ZuReplace> run = replaceRun;
    replaceRun = nullptr;
    QObject::disconnect(run, nullptr, editor, nullptr);
    QObject::disconnect(editor->document(), nullptr, run, nullptr);
    const QPointer<ZuTextEdit> alive(editor);
    if (report) {
        run->displayFinalDialog();
        if (!alive) {
            return; // the run went with the editor
        }
    }
    run->deleteLater();
    editor->ensureCursorVisible();
}

void ZuTextEditFindController::applyReplacement(const QString &text, int replacementIndex,
                                                int replacedLength, int matchedLength)
{
    OwnEdit writing(ownEdits, editor);
    QTextCursor c = editor->textCursor();
    // One undo step per replacement also while prompting, when no outer block is open.
    c.beginEditBlock();
    c.setPosition(replaceScope.from + replacementIndex);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, matchedLength);
    c.removeSelectedText();
    c.insertText(text.mid(replacementIndex, replacedLength));
    const QPointer<ZuTextEdit> alive(editor);
    c.endEditBlock();
    if (!alive) {
        return;
    }
    if (replaceRun && (replaceRun->options() & ZuFind::PromptOnReplace)) {
        editor->setTextCursor(c);
        editor->ensureCursorVisible();
    }
    lastReplacementIndex = replaceScope.from + replacementIndex;
}
