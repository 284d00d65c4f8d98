// SPDX-License-Identifier: MIT
#ifndef PARLO_EDITOR_SPELLING_H
#define PARLO_EDITOR_SPELLING_H

#include <QObject>
#include <QString>
#include <QTextDocumentFragment>

class QTextEdit;

namespace Quillet {
class Highlighter;
class SpellCheckDecorator;
} // namespace Quillet

/**
 * Spell checking for a QTextEdit with the Quillet service: marking misspelt words while the
 * user types (a SpellCheckDecorator, which also offers suggestions on a right-click), the
 * interactive check (Quillet::Dialog), the spelling language and the configuration dialog.
 */
class Spelling : public QObject
{
    Q_OBJECT
public:
    explicit Spelling(QTextEdit *edit);

    bool isAutomatic() const { return m_decorator != nullptr; }
    /** The highlighter of automatic checking, null while it is off. */
    Quillet::Highlighter *highlighter() const;
    /** The language in use: the one chosen, or the service's default. */
    QString language() const;

public Q_SLOTS:
    void setAutomatic(bool on);
    void setLanguage(const QString &language);
    void checkSpelling();
    void configure();

Q_SIGNALS:
    void languageChanged(const QString &language);
    /** A progress text of the interactive check, for the status bar. */
    void status(const QString &text);

private:
    void applyCorrection(const QString &oldWord, int position, const QString &newWord);
    void showWord(const QString &word, int position);
    void endCheck();
    void cancelCheck();

    QTextEdit *m_edit;
    Quillet::SpellCheckDecorator *m_decorator = nullptr;
    QString m_language; // empty: the service's default
    QTextDocumentFragment m_textBeforeCheck;
};

#endif
