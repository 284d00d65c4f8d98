// SPDX-License-Identifier: MIT
#include "spelling.h"

#include <quillet/backgroundchecker.h>
#include <quillet/configdialog.h>
#include <quillet/dialog.h>
#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>
#include <quillet/speller.h>

#include <zulocalizedstring.h>
#include <zumessagebox.h>

#include <QTextCursor>
#include <QTextEdit>

Spelling::Spelling(QTextEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{ }

Quillet::Highlighter *Spelling::highlighter() const
{
    return m_decorator ? m_decorator->highlighter() : nullptr;
}

QString Spelling::language() const
{
    return m_language.isEmpty() ? Quillet::Speller().defaultLanguage() : m_language;
}

void Spelling::setAutomatic(bool on)
{
    if (on == isAutomatic()) {
        return;
    }
    if (on) {
        // The decorator makes its own highlighter, which marks in the default language.
        m_decorator = new Quillet::SpellCheckDecorator(m_edit);
        if (!m_language.isEmpty()) {
            m_decorator->highlighter()->setCurrentLanguage(m_language);
        }
    } else {
        delete m_decorator; // and with it the highlighter and its marks
        m_decorator = nullptr;
    }
}

void Spelling::setLanguage(const QString &language)
{
    if (language == m_language) {
        return;
    }
    m_language = language;
    if (Quillet::Highlighter *h = highlighter()) {
        h->setCurrentLanguage(language); // rechecks the whole text
    }
    Q_EMIT languageChanged(language);
}

void Spelling::checkSpelling()
{
    if (m_edit->document()->isEmpty()) {
        ZuMessageBox::information(m_edit->window(), zuI18n("Nothing to spell check."));
        return;
    }
    auto *checker = new Quillet::BackgroundChecker;
    if (!m_language.isEmpty()) {
        checker->changeLanguage(m_language);
    }
    // Non-modal, so the user can look at the text; it deletes itself (and the checker) at the end.
    auto *dialog = new Quillet::Dialog(checker, m_edit->window());
    checker->setParent(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &Quillet::Dialog::replace, this, &Spelling::applyCorrection);
    connect(dialog, &Quillet::Dialog::misspelling, this, &Spelling::showWord);
    connect(dialog, &Quillet::Dialog::spellCheckDone, this, &Spelling::endCheck);
    connect(dialog, &Quillet::Dialog::cancel, this, &Spelling::cancelCheck);
    connect(dialog, &Quillet::Dialog::spellCheckStatus, this, &Spelling::status);
    connect(dialog, &Quillet::Dialog::languageChanged, this, &Spelling::setLanguage);

    m_textBeforeCheck = QTextDocumentFragment(m_edit->document());
    dialog->setBuffer(m_edit->toPlainText());
    dialog->show();
}

void Spelling::applyCorrection(const QString &oldWord, int position, const QString &newWord)
{
    // The dialog's positions are those of its buffer with its earlier replacements applied,
    // which is the document as long as each replacement is applied at once.
    if (oldWord == newWord) {
        return;
    }
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(position);
    cursor.setPosition(position + int(oldWord.size()), QTextCursor::KeepAnchor);
    cursor.insertText(newWord);
}

void Spelling::showWord(const QString &word, int position)
{
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(position);
    cursor.setPosition(position + int(word.size()), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}

void Spelling::endCheck()
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.clearSelection();
    m_edit->setTextCursor(cursor);
    // Words added to the dictionary during the check lose their marks.
    if (Quillet::Highlighter *h = highlighter()) {
        h->rehighlight();
    }
}

void Spelling::cancelCheck()
{
    // Cancel takes back the whole check, as one step the user can undo in turn.
    QTextCursor cursor(m_edit->document());
    cursor.select(QTextCursor::Document);
    cursor.insertFragment(m_textBeforeCheck);
    endCheck();
}

void Spelling::configure()
{
    Quillet::ConfigDialog dialog(m_edit->window());
    dialog.setLanguage(language());
    if (dialog.exec()) {
        setLanguage(dialog.language());
        // The ignore list or the personal dictionary may have changed.
        if (Quillet::Highlighter *h = highlighter()) {
            h->rehighlight();
        }
    }
}
