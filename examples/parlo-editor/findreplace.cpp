// SPDX-License-Identifier: MIT
#include "findreplace.h"

#include <zufind.h>
#include <zufinddialog.h>
#include <zulocalizedstring.h>
#include <zureplace.h>
#include <zureplacedialog.h>

#include <QTextCursor>
#include <QTextEdit>

namespace {
QString replaceDialogTitle()
{
    return zuI18nc("@title:window", "Replace Text");
}
} // namespace

FindReplace::FindReplace(QTextEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{ }

// ----------------------------------------------------------------------------------------------
// Find

void FindReplace::find()
{
    if (m_edit->document()->isEmpty()) {
        return;
    }
    if (!m_findDialog) {
        // The editor is the parent: the dialog stays above its window but does not block it.
        m_findDialog = new ZuFindDialog(m_edit);
        connect(m_findDialog, &ZuFindDialog::okClicked, this, &FindReplace::startFind);
    }
    m_findDialog->setHasSelection(m_edit->textCursor().hasSelection());
    m_findDialog->show();
    m_findDialog->activateWindow();
}

void FindReplace::startFind()
{
    delete m_findRun; // a new search replaces a running one
    m_findRun = new ZuFind(m_findDialog->pattern(), m_findDialog->options(), m_edit);
    m_findScope = scopeFor(m_findRun->options());
    connect(m_findRun, &ZuFind::textFound, this,
            [this](const QString &text, int index, int length) {
                m_findScope.copy = text;
                selectMatch(m_findScope.start + index, length);
            });
    // The Find Next action drives the search, so the run's own "Find Next" prompt is not wanted.
    m_findRun->closeFindNextDialog();
    m_findDialog->close();
    Q_EMIT canFindNextChanged(true);
    findNext();
}

void FindReplace::findNext()
{
    if (!m_findRun) {
        return;
    }
    if (!m_findRun->needData() && isOutOfDate(m_findScope)) {
        endFind();
        return;
    }
    for (;;) {
        if (m_findRun->needData()) {
            m_findRun->setData(textOf(m_findScope), m_findScope.startIndex);
        }
        if (m_findRun->find() == ZuFind::Match) {
            return; // selected by textFound; the run waits for the next Find Next
        }
        // At the end: a search from the cursor asks whether to go on from the other end, any
        // other one shows how many matches there were.
        if (!m_findRun->shouldRestart()) {
            break;
        }
        m_findScope.startIndex = -1;
    }
    endFind();
}

void FindReplace::findPrevious()
{
    if (!m_findRun) {
        return;
    }
    // One step the other way round; the run keeps its direction for the next Find Next.
    const long options = m_findRun->options();
    m_findRun->setOptions(options ^ ZuFind::FindBackwards);
    findNext();
    if (m_findRun) {
        m_findRun->setOptions(options);
    }
}

void FindReplace::endFind()
{
    // Called from inside the run's own signals too, hence deleteLater().
    disconnect(m_findRun, nullptr, this, nullptr);
    m_findRun->deleteLater();
    m_findRun = nullptr;
    Q_EMIT canFindNextChanged(false);
}

void FindReplace::selectMatch(int position, int length)
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}

// ----------------------------------------------------------------------------------------------
// Replace

void FindReplace::replace()
{
    if (m_edit->document()->isEmpty()) {
        return;
    }
    if (!m_replaceDialog) {
        m_replaceDialog = new ZuReplaceDialog(m_edit, 0, QStringList(), QStringList(), false);
        m_replaceDialog->setWindowTitle(replaceDialogTitle());
        connect(m_replaceDialog, &ZuFindDialog::okClicked, this, &FindReplace::startReplace);
    }
    m_replaceDialog->setHasSelection(m_edit->textCursor().hasSelection());
    m_replaceDialog->show();
    m_replaceDialog->activateWindow();
}

void FindReplace::startReplace()
{
    if (m_replaceRun) {
        endReplace();
    }
    m_replaceRun = new ZuReplace(m_replaceDialog->pattern(), m_replaceDialog->replacement(),
                                 m_replaceDialog->options(), m_edit);
    m_replaceScope = scopeFor(m_replaceRun->options());
    connect(m_replaceRun, &ZuFind::textFound, this,
            [this](const QString &text, int index, int length) {
                m_replaceScope.copy = text;
                selectMatch(m_replaceScope.start + index, length);
            });
    connect(m_replaceRun, &ZuReplace::textReplaced, this, &FindReplace::applyReplacement);
    // The prompt's buttons ask for the next step.
    connect(m_replaceRun, &ZuFind::findNext, this, &FindReplace::replaceNext);
    // Closing the prompt ends the run; say how far it got.
    connect(m_replaceRun, &ZuFind::dialogClosed, this, [this] {
        m_replaceRun->displayFinalDialog();
        endReplace();
    });
    m_replaceDialog->close();
    replaceNext();
}

void FindReplace::replaceNext()
{
    if (!m_replaceRun) {
        return;
    }
    if (!m_replaceRun->needData() && isOutOfDate(m_replaceScope)) {
        endReplace();
        return;
    }
    for (;;) {
        m_lastReplacement = -1;
        // Without prompting one replace() call replaces every match: make that one undo step
        // and repaint once at the end.
        const bool all = !(m_replaceRun->options() & ZuFind::PromptOnReplace);
        QTextCursor editBlock(m_edit->document());
        if (all) {
            editBlock.beginEditBlock();
            m_edit->viewport()->setUpdatesEnabled(false);
        }
        if (m_replaceRun->needData()) {
            m_replaceRun->setData(textOf(m_replaceScope), m_replaceScope.startIndex);
        }
        const ZuFind::Result result = m_replaceRun->replace();
        if (all) {
            editBlock.endEditBlock();
            if (m_lastReplacement >= 0) {
                QTextCursor cursor = m_edit->textCursor();
                cursor.setPosition(m_lastReplacement);
                m_edit->setTextCursor(cursor);
            }
            m_edit->viewport()->setUpdatesEnabled(true);
            m_edit->ensureCursorVisible();
        }
        if (result == ZuFind::Match) {
            return; // the prompt is up and waits for the user
        }
        if (!m_replaceRun->shouldRestart()) {
            break;
        }
        m_replaceScope.startIndex = -1;
    }
    endReplace();
}

void FindReplace::applyReplacement(const QString &text, int index, int replacedLength,
                                   int matchedLength)
{
    // The run edited its copy of the text; make the same edit in the document. A prompted
    // replacement comes after the user had the chance to edit.
    const bool prompting = m_replaceRun->options() & ZuFind::PromptOnReplace;
    if (prompting && isOutOfDate(m_replaceScope)) {
        endReplace();
        return;
    }
    const int position = m_replaceScope.start + index;
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(position);
    cursor.setPosition(position + matchedLength, QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(index, replacedLength));
    m_replaceScope.length += replacedLength - matchedLength;
    m_replaceScope.copy = text;
    m_lastReplacement = position;
    if (prompting) {
        m_edit->setTextCursor(cursor); // just behind the new text, so the user sees each one
        m_edit->ensureCursorVisible();
    }
}

void FindReplace::endReplace()
{
    disconnect(m_replaceRun, nullptr, this, nullptr);
    m_replaceRun->deleteLater(); // takes its prompt with it
    m_replaceRun = nullptr;
}

// ----------------------------------------------------------------------------------------------

FindReplace::Scope FindReplace::scopeFor(long options) const
{
    const QTextCursor cursor = m_edit->textCursor();
    Scope scope;
    if (options & ZuFind::SelectedText) {
        scope.start = cursor.selectionStart();
        scope.length = cursor.selectionEnd() - scope.start;
    } else {
        scope.length = int(m_edit->toPlainText().size());
        // From the cursor means from where the selection began, so that a selected match is
        // found again rather than skipped.
        if (options & ZuFind::FromCursor) {
            scope.startIndex = cursor.anchor();
        }
    }
    return scope;
}

bool FindReplace::isOutOfDate(const Scope &scope) const
{
    // A run searches its own copy of the text. Once the user has edited the document, the
    // copy's positions no longer fit it: better end the run than select or replace wrong text.
    return !scope.copy.isNull() && textOf(scope) != scope.copy;
}

QString FindReplace::textOf(const Scope &scope) const
{
    // toPlainText(), not QTextCursor::selectedText(): line ends must read as '\n' for patterns.
    return m_edit->toPlainText().mid(scope.start, scope.length);
}

void FindReplace::retranslate()
{
    // The dialogs translate their own texts; the replace dialog's title is ours.
    if (m_replaceDialog) {
        m_replaceDialog->setWindowTitle(replaceDialogTitle());
    }
}
