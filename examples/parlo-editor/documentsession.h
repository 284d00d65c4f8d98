// SPDX-License-Identifier: MIT
#ifndef PARLO_EDITOR_DOCUMENTSESSION_H
#define PARLO_EDITOR_DOCUMENTSESSION_H

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QWidget;
class ZuRichTextEdit;

/**
 * The file behind the editor: opening and saving HTML and plain text in the encoding the file
 * came in, the question before changes are thrown away, and autosave, which keeps a recovery
 * copy of unsaved work that the next start offers to restore.
 *
 * Every session has a recovery copy of its own in the application's data directory, held by a
 * lock file while the session lives, so that windows and processes never share one and a copy
 * is offered again only once the session that wrote it is gone. A copy is removed when the
 * work is saved or deliberately discarded, so that only work lost by a crash is offered again.
 */
class DocumentSession : public QObject
{
    Q_OBJECT
public:
    DocumentSession(ZuRichTextEdit *editor, QWidget *window);
    ~DocumentSession() override;

    QString fileName() const { return m_fileName; }
    /** The name shown in the title bar: the file's name, or "Untitled". */
    QString displayName() const;
    /** The encoding a text file is saved in: the one it was opened in ("UTF-8" otherwise). */
    QString encodingName() const { return m_encoding; }

    /**
     * Empties the editor after asking about unsaved changes; false when the user cancelled.
     * A new document is rich text, so that formatted text pasted into it keeps its formats.
     */
    bool newDocument();
    /**
     * Loads @p fileName: HTML (.html, .htm) as rich text, anything else as plain text. Text in
     * UTF-8 is read as such; anything else in the locale's encoding, or in Latin-1 when the
     * locale's is UTF-8 too, and the status message says so.
     */
    bool open(const QString &fileName);
    /** Asks for a file and opens it, after asking about unsaved changes. */
    bool openWithDialog();
    /**
     * Saves to the current file, asking for a name when there is none. Saving formatted text
     * as plain text asks first.
     */
    bool save();
    bool saveAs();
    /**
     * Writes @p fileName without asking about formats: plain text for .txt and for plain text
     * under any name but HTML, else what textOrHtml() gives. A character the file's encoding cannot
     * hold is never replaced silently: the user is asked to save in UTF-8 instead.
     */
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
    /** Where this session's recovery copy is kept. */
    QString recoveryPath() const;
    /** The folder of every session's recovery copy. */
    static QString recoveryDirectory();
    /** The recovery copies that no running session holds: left by a crash. */
    static QStringList orphanedRecoveryCopies();
    /**
     * Offers the recovery copy at @p path, left by an earlier session; true when it was
     * restored. A restored copy becomes this session's own, under the file name it was
     * written for; a copy the user discards is removed.
     */
    bool offerRecovery(const QString &path);
    /** Offers the first orphaned recovery copy, if there is one. */
    bool offerRecovery();

Q_SIGNALS:
    /** The file name or the modified state changed: the window title should follow. */
    void titleChanged();
    /** Something the user should know about the file that is not worth a question. */
    void statusMessage(const QString &text);

private:
    bool writeFile(const QString &fileName, const QByteArray &data);
    bool readFile(const QString &fileName, QByteArray *data);
    QString decode(const QByteArray &data, bool html);
    bool encode(const QString &text, bool html, QByteArray *data);
    bool hasFormatting() const;
    bool confirmPlainText(const QString &fileName);
    void setFileName(const QString &fileName);
    void takeRecoveryCopy(const QString &path, std::unique_ptr<QLockFile> lock);
    void discardRecovery();
    QString askSaveName(const QString &caption, const QString &filter);

    ZuRichTextEdit *const m_editor;
    QWidget *const m_window;
    QString m_fileName;
    QString m_encoding;
    QString m_lineEnd;
    QString m_recoveryPath;
    std::unique_ptr<QLockFile> m_recoveryLock;
    QTimer m_autosaveTimer;
    int m_autosaveMinutes = 0;
};

#endif
