// SPDX-License-Identifier: MIT
#ifndef PARLO_EDITOR_DOCUMENTSESSION_H
#define PARLO_EDITOR_DOCUMENTSESSION_H

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;
class ZuRichTextEdit;

/**
 * The file behind the editor: opening and saving HTML and plain text, the question before
 * changes are thrown away, and autosave, which keeps a recovery copy of unsaved work that the
 * next start offers to restore.
 *
 * The recovery copy lives in the application's data directory; it is removed when the work is
 * saved or deliberately discarded, so that only work lost by a crash is offered again.
 */
class DocumentSession : public QObject
{
    Q_OBJECT
public:
    DocumentSession(ZuRichTextEdit *editor, QWidget *window);

    QString fileName() const { return m_fileName; }
    /** The name shown in the title bar: the file's name, or "Untitled". */
    QString displayName() const;

    /** Empties the editor after asking about unsaved changes; false when the user cancelled. */
    bool newDocument();
    /** Loads @p fileName: HTML (.html, .htm) as rich text, anything else as plain text. */
    bool open(const QString &fileName);
    /** Asks for a file and opens it, after asking about unsaved changes. */
    bool openWithDialog();
    /** Saves to the current file, asking for a name when there is none. */
    bool save();
    bool saveAs();
    /** Writes @p fileName: plain text for .txt, else what textOrHtml() gives. */
    bool saveTo(const QString &fileName);
    /** Writes the document's clean HTML to a file the user chooses; the document stays as it is. */
    bool exportCleanHtml();

    /**
     * With unsaved changes, asks whether to save them: true when they were saved or the user
     * chose to discard them, false when the user cancelled.
     */
    bool maybeSave();

    /** Autosave interval; 0 switches autosave off. */
    void setAutosaveMinutes(int minutes);
    int autosaveMinutes() const { return m_autosaveMinutes; }
    /** Writes the recovery copy now if there are unsaved changes (what the timer runs). */
    void autosave();
    /** Where the recovery copy is kept. */
    static QString recoveryPath();
    /** Offers a recovery copy left by an earlier session; true when it was restored. */
    bool offerRecovery();

Q_SIGNALS:
    /** The file name or the modified state changed: the window title should follow. */
    void titleChanged();

private:
    bool writeFile(const QString &fileName, const QByteArray &data);
    bool readFile(const QString &fileName, QByteArray *data);
    void setFileName(const QString &fileName);
    void discardRecovery();
    QString askSaveName(const QString &caption, const QString &filter);

    ZuRichTextEdit *const m_editor;
    QWidget *const m_window;
    QString m_fileName;
    QTimer m_autosaveTimer;
    int m_autosaveMinutes = 0;
};

#endif
