// SPDX-License-Identifier: MIT
#include "documentsession.h"

#include <zuguiitem.h>
#include <zulocalizedstring.h>
#include <zumessagebox.h>
#include <zurichtextedit.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>

namespace {
// A minute of work is the most an autosave interval of one minute can lose.
constexpr int MillisecondsPerMinute = 60 * 1000;

// Only the part after the last dot counts, in any case: "Notes.HTML" gives "html" and matches,
// while "page.html.bak" gives "bak" and does not.
bool isHtmlName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

bool isPlainTextName(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toLower() == QLatin1String("txt");
}
} // namespace

// The window is the QObject parent and so deletes the session. The editor is only pointed to and
// has to outlive every call made here.
DocumentSession::DocumentSession(ZuRichTextEdit *editor, QWidget *window)
    : QObject(window)
    , m_editor(editor)
    , m_window(window)
{
    // The timer stays idle until setAutosaveMinutes() starts it with an interval above zero.
    connect(&m_autosaveTimer, &QTimer::timeout, this, &DocumentSession::autosave);
    // This is tied to the document the editor holds now. Were the editor given another
    // QTextDocument, the title would stop following its modified state.
    connect(m_editor->document(), &QTextDocument::modificationChanged, this,
            &DocumentSession::titleChanged);
}

QString DocumentSession::displayName() const
{
    return m_fileName.isEmpty() ? zuI18nc("@title:window document without a file", "Untitled")
                                : QFileInfo(m_fileName).fileName();
}

void DocumentSession::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    Q_EMIT titleChanged();
}

bool DocumentSession::newDocument()
{
    if (!maybeSave()) {
        return false;
    }
    if (m_editor->textMode() == ZuRichTextEdit::Rich) {
        m_editor->switchToPlainText();
    }
    m_editor->clear();
    // Cleared after the text has been emptied, since edits can set the flag and maybeSave() would
    // then ask about an empty document.
    m_editor->document()->setModified(false);
    setFileName(QString());
    return true;
}

bool DocumentSession::readFile(const QString &fileName, QByteArray *data)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ZuMessageBox::error(m_window,
                            zuI18n("Cannot open \"%1\": %2", fileName, file.errorString()));
        return false;
    }
    *data = file.readAll();
    return true;
}

// Does not ask about unsaved changes itself: callers run maybeSave() first, as openWithDialog()
// does. The whole file is read before the editor is touched, so a failed read leaves the text and
// the file name as they were.
bool DocumentSession::open(const QString &fileName)
{
    QByteArray data;
    if (!readFile(fileName, &data)) {
        return false;
    }
    const QString text = QString::fromUtf8(data);
    if (isHtmlName(fileName)) {
        m_editor->setTextOrHtml(text);
    } else {
        // A text file that happens to contain "<b>" is still plain text.
        if (m_editor->textMode() == ZuRichTextEdit::Rich) {
            m_editor->switchToPlainText();
        }
        m_editor->setPlainText(text);
    }
    m_editor->document()->setModified(false);
    setFileName(fileName);
    return true;
}

// Suggests the current file if there is one, otherwise a folder to start in. The result is empty
// when the user cancels, which callers must check before writing.
QString DocumentSession::askSaveName(const QString &caption, const QString &filter)
{
    QString start = m_fileName;
    if (start.isEmpty()) {
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Not every home has a documents folder.
        if (!QFileInfo(start).isDir()) {
            start = QDir::homePath();
        }
    }
    return QFileDialog::getSaveFileName(m_window, caption, start, filter);
}

bool DocumentSession::openWithDialog()
{
    if (!maybeSave()) {
        return false;
    }
    const QString fileName = QFileDialog::getOpenFileName(
        m_window, zuI18nc("@title:window", "Open Document"), QFileInfo(m_fileName).path(),
        zuI18n("Documents (*.html *.htm *.txt);;All files (*)"));
    return !fileName.isEmpty() && open(fileName);
}

bool DocumentSession::writeFile(const QString &fileName, const QByteArray &data)
{
    // Written next to the file and renamed over it: a failed save leaves the old file whole.
    QSaveFile file(fileName);
    // The steps stop at the first failure. write() may take fewer bytes than given, so its count
    // is compared with the full size; only commit() puts the new content in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        ZuMessageBox::error(m_window,
                            zuI18n("Cannot save \"%1\": %2", fileName, file.errorString()));
        return false;
    }
    return true;
}

bool DocumentSession::saveTo(const QString &fileName)
{
    const QString text =
        isPlainTextName(fileName) ? m_editor->toPlainText() : m_editor->textOrHtml();
    if (!writeFile(fileName, text.toUtf8())) {
        return false;
    }
    // Reached only once the file is written. After a failed save the document still counts as
    // modified and the recovery copy remains.
    m_editor->document()->setModified(false);
    setFileName(fileName);
    discardRecovery();
    return true;
}

bool DocumentSession::save()
{
    return m_fileName.isEmpty() ? saveAs() : saveTo(m_fileName);
}

bool DocumentSession::saveAs()
{
    const QString fileName = askSaveName(zuI18nc("@title:window", "Save Document"),
                                         zuI18n("HTML (*.html *.htm);;Plain text (*.txt)"));
    return !fileName.isEmpty() && saveTo(fileName);
}

bool DocumentSession::exportCleanHtml()
{
    const QString fileName =
        askSaveName(zuI18nc("@title:window", "Export Clean HTML"), zuI18n("HTML (*.html)"));
    // Goes straight to writeFile() instead of saveTo(), which would make the export the current
    // file and mark the work as saved.
    return !fileName.isEmpty() && writeFile(fileName, m_editor->toCleanHtml().toUtf8());
}

bool DocumentSession::maybeSave()
{
    if (!m_editor->document()->isModified()) {
        return true;
    }
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        m_window, zuI18nc("@title:window", "Unsaved Changes"),
        zuI18n("\"%1\" has changes that are not saved. Save them?", displayName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        // A failed save, or a cancelled file dialog, returns false here and so stops the caller
        // just as Cancel does.
        return save();
    }
    if (answer == QMessageBox::Discard) {
        // Only the recovery copy goes; the text and its modified flag are left to the caller.
        discardRecovery();
        return true;
    }
    return false;
}

void DocumentSession::setAutosaveMinutes(int minutes)
{
    // Negative values count as 0. Zero has to stop the timer, because a QTimer started with 0
    // fires on every pass of the event loop. With 5 minutes the interval becomes 300000 ms,
    // counted afresh from this call.
    m_autosaveMinutes = qMax(0, minutes);
    if (m_autosaveMinutes == 0) {
        m_autosaveTimer.stop();
        return;
    }
    m_autosaveTimer.start(m_autosaveMinutes * MillisecondsPerMinute);
}

QString DocumentSession::recoveryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QLatin1String("/recovery.html");
}

// Leaves the modified flag set, because the user's own file is still behind. Failures are silent:
// no dialog interrupts typing, an uncommitted QSaveFile leaves the previous copy in place, and the
// next timeout tries again.
void DocumentSession::autosave()
{
    if (!m_editor->document()->isModified()) {
        return;
    }
    // The document's own form: HTML for formatted text, plain text otherwise.
    QDir().mkpath(QFileInfo(recoveryPath()).path());
    QSaveFile file(recoveryPath());
    const QByteArray data = m_editor->textOrHtml().toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size()) {
        file.commit();
    }
}

void DocumentSession::discardRecovery()
{
    // With no copy there, remove() just returns false, so callers need not check first.
    QFile::remove(recoveryPath());
}

// Replaces the editor's text without calling maybeSave(), so it belongs at startup, before there
// is work to lose.
bool DocumentSession::offerRecovery()
{
    if (!QFileInfo::exists(recoveryPath())) {
        return false;
    }
    const QString when =
        QLocale().toString(QFileInfo(recoveryPath()).lastModified(), QLocale::ShortFormat);
    const int answer = ZuMessageBox::questionTwoActions(
        m_window,
        zuI18n("Unsaved work from an earlier session was kept (last autosaved %1). "
               "Restore it?",
               when),
        zuI18nc("@title:window", "Restore Unsaved Work"),
        ZuGuiItem(zuI18nc("@action:button", "&Restore"), QStringLiteral("document-revert")),
        ZuGuiItem(zuI18nc("@action:button", "&Discard"), QStringLiteral("edit-delete")));
    QByteArray data;
    if (answer != ZuMessageBox::PrimaryAction || !readFile(recoveryPath(), &data)) {
        discardRecovery();
        return false;
    }
    m_editor->setTextOrHtml(QString::fromUtf8(data));
    // Restored work is not saved anywhere yet; the copy stays until it is.
    m_editor->document()->setModified(true);
    // The copy does not record which file it came from. With the name empty, the next save() goes
    // through saveAs() and asks for one.
    setFileName(QString());
    return true;
}
