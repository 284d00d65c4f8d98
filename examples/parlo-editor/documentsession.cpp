// SPDX-License-Identifier: MIT
#include "documentsession.h"

#include <zuguiitem.h>
#include <zulocalizedstring.h>
#include <zumessagebox.h>
#include <zurichtextedit.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextDocument>
#include <QUuid>

#include <langinfo.h>

namespace {
// A minute of work is the most an autosave interval of one minute can lose.
constexpr int MillisecondsPerMinute = 60 * 1000;

const QLatin1String Utf8Name("UTF-8");
const QLatin1String Latin1Name("ISO-8859-1");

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

// The copy beside a recovery file that says what it was written for.
QString metadataPath(const QString &recoveryPath)
{
    return recoveryPath.chopped(int(qstrlen(".html"))) + QLatin1String(".json");
}

QString lockPath(const QString &recoveryPath)
{
    return recoveryPath.chopped(int(qstrlen(".html"))) + QLatin1String(".lock");
}

// A lock that no living process holds; null when another session still runs with it.
std::unique_ptr<QLockFile> takeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // A session lives for hours: its lock is never stale by age, only by its process dying.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return nullptr;
    }
    return lock;
}

// The document's text as a text file holds it. QTextDocument::toPlainText() turns every
// no-break space into a plain space, which would change the file behind the user's back.
QString fileText(const QTextDocument &document)
{
    QString text = document.toRawText();
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0xfdd0: // the start and end of a frame
        case 0xfdd1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return text;
}

// The locale's own encoding, when Qt can read it and it is not UTF-8.
QByteArray localeEncoding()
{
    const QByteArray name = nl_langinfo(CODESET);
    const auto known = QStringConverter::encodingForName(name.constData());
    if (name.isEmpty() || (known && *known == QStringConverter::Utf8)
        || !QStringDecoder(name.constData()).isValid()) {
        return QByteArray();
    }
    return name;
}
} // namespace

DocumentSession::DocumentSession(ZuRichTextEdit *editor, QWidget *window)
    : QObject(window)
    , m_editor(editor)
    , m_window(window)
    , m_encoding(Utf8Name)
    , m_lineEnd(QStringLiteral("\n"))
{
    connect(&m_autosaveTimer, &QTimer::timeout, this, &DocumentSession::autosave);
    connect(m_editor->document(), &QTextDocument::modificationChanged, this,
            &DocumentSession::titleChanged);
    QDir().mkpath(recoveryDirectory());
    const QString path = recoveryDirectory() + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1String(".html");
    takeRecoveryCopy(path, takeLock(lockPath(path)));
    m_editor->enableRichTextMode();
}

DocumentSession::~DocumentSession() = default;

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
    m_editor->clear();
    m_editor->enableRichTextMode();
    m_editor->document()->setModified(false);
    m_encoding = Utf8Name;
    m_lineEnd = QStringLiteral("\n");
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

QString DocumentSession::decode(const QByteArray &data, bool html)
{
    // An HTML file may name its encoding; the editor writes HTML in UTF-8 again.
    if (html) {
        const auto declared = QStringConverter::encodingForHtml(data);
        if (declared && *declared != QStringConverter::Utf8) {
            m_encoding = Utf8Name;
            return QStringDecoder(*declared).decode(data);
        }
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(data);
    if (!utf8.hasError()) {
        m_encoding = Utf8Name;
        return text;
    }
    // Not UTF-8: the locale's encoding, else Latin-1, which reads every byte as a letter.
    const QByteArray local = localeEncoding();
    m_encoding = local.isEmpty() ? QString(Latin1Name) : QString::fromLatin1(local);
    Q_EMIT statusMessage(zuI18nc("@info:status",
                                 "The file is not in UTF-8; it was read as %1 and is saved so.",
                                 m_encoding));
    QStringDecoder fallback(m_encoding.toLatin1().constData());
    const QString decoded = fallback.decode(data);
    if (html) {
        m_encoding = Utf8Name;
    }
    return decoded;
}

bool DocumentSession::open(const QString &fileName)
{
    QByteArray data;
    if (!readFile(fileName, &data)) {
        return false;
    }
    const bool html = isHtmlName(fileName);
    const QString text = decode(data, html);
    // A text file keeps the line ends it came with: its first says which.
    const qsizetype lineFeed = data.indexOf('\n');
    m_lineEnd = lineFeed > 0 && data.at(lineFeed - 1) == '\r' ? QStringLiteral("\r\n")
                                                              : QStringLiteral("\n");
    if (html) {
        m_editor->setTextOrHtml(text);
        // HTML stays rich even where it holds no format yet, so pasted formats survive.
        m_editor->enableRichTextMode();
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

bool DocumentSession::encode(const QString &text, bool html, QByteArray *data)
{
    if (html || m_encoding == Utf8Name) {
        *data = text.toUtf8();
        return true;
    }
    QStringEncoder encoder(m_encoding.toLatin1().constData());
    *data = encoder.encode(text);
    if (!encoder.hasError()) {
        return true;
    }
    // The encoder would write "?" for what it cannot hold: never without the user's word.
    const int answer = ZuMessageBox::questionTwoActions(
        m_window,
        zuI18n("The text holds characters that %1 cannot store. Save it in UTF-8 instead?",
               m_encoding),
        zuI18nc("@title:window", "Save in UTF-8"),
        ZuGuiItem(zuI18nc("@action:button", "Save in &UTF-8"), QStringLiteral("document-save")),
        ZuStandardGuiItem::cancel());
    if (answer != ZuMessageBox::PrimaryAction) {
        return false;
    }
    m_encoding = Utf8Name;
    *data = text.toUtf8();
    return true;
}

bool DocumentSession::saveTo(const QString &fileName)
{
    // Plain text under any name but HTML stays plain text: textOrHtml() would write text that
    // looks like markup as an HTML document, into a file that is read back as plain text.
    const bool plain = isPlainTextName(fileName)
        || (!isHtmlName(fileName) && m_editor->textMode() != ZuRichTextEdit::Rich);
    QString text = plain ? fileText(*m_editor->document()) : m_editor->textOrHtml();
    if (plain && m_lineEnd != QLatin1String("\n")) {
        text.replace(QLatin1Char('\n'), m_lineEnd);
    }
    QByteArray data;
    if (!encode(text, !plain && isHtmlName(fileName), &data) || !writeFile(fileName, data)) {
        return false;
    }
    m_editor->document()->setModified(false);
    setFileName(fileName);
    discardRecovery();
    return true;
}

bool DocumentSession::hasFormatting() const
{
    if (m_editor->textMode() != ZuRichTextEdit::Rich) {
        return false;
    }
    // What the same text looks like without any format of its own.
    QTextDocument bare;
    bare.setDefaultFont(m_editor->document()->defaultFont());
    bare.setDefaultStyleSheet(m_editor->document()->defaultStyleSheet());
    bare.setPlainText(m_editor->toPlainText());
    return bare.toHtml() != m_editor->document()->toHtml();
}

bool DocumentSession::confirmPlainText(const QString &fileName)
{
    if (!isPlainTextName(fileName) || !hasFormatting()) {
        return true;
    }
    const int answer = ZuMessageBox::questionTwoActions(
        m_window,
        zuI18n("Plain text keeps no formatting, links or list numbering. Save \"%1\" as plain "
               "text and drop them?",
               QFileInfo(fileName).fileName()),
        zuI18nc("@title:window", "Save as Plain Text"),
        ZuGuiItem(zuI18nc("@action:button", "Save as &Plain Text"), QStringLiteral("text-plain")),
        ZuStandardGuiItem::cancel());
    if (answer != ZuMessageBox::PrimaryAction) {
        return false;
    }
    // What is on screen is what the file holds once it is saved.
    m_editor->switchToPlainText();
    return true;
}

bool DocumentSession::save()
{
    if (m_fileName.isEmpty()) {
        return saveAs();
    }
    return confirmPlainText(m_fileName) && saveTo(m_fileName);
}

bool DocumentSession::saveAs()
{
    const QString fileName = askSaveName(zuI18nc("@title:window", "Save Document"),
                                         zuI18n("HTML (*.html *.htm);;Plain text (*.txt)"));
    return !fileName.isEmpty() && confirmPlainText(fileName) && saveTo(fileName);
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
    // Buttons of our own: Qt's standard ones carry no accelerators.
    QMessageBox box(QMessageBox::Warning, zuI18nc("@title:window", "Unsaved Changes"),
                    zuI18n("\"%1\" has changes that are not saved. Save them?", displayName()),
                    QMessageBox::NoButton, m_window);
    QPushButton *saveButton =
        box.addButton(zuI18nc("@action:button", "&Save"), QMessageBox::AcceptRole);
    QPushButton *discardButton =
        box.addButton(zuI18nc("@action:button", "&Discard"), QMessageBox::DestructiveRole);
    QPushButton *cancelButton =
        box.addButton(zuI18nc("@action:button", "&Cancel"), QMessageBox::RejectRole);
    saveButton->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    discardButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    cancelButton->setIcon(QIcon::fromTheme(QStringLiteral("dialog-cancel")));
    box.setDefaultButton(saveButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    if (box.clickedButton() == saveButton) {
        return save();
    }
    if (box.clickedButton() == discardButton) {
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

QString DocumentSession::recoveryDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QLatin1String("/recovery");
}

QString DocumentSession::recoveryPath() const
{
    return m_recoveryPath;
}

void DocumentSession::takeRecoveryCopy(const QString &path, std::unique_ptr<QLockFile> lock)
{
    m_recoveryPath = path;
    m_recoveryLock = std::move(lock);
}

void DocumentSession::autosave()
{
    if (!m_editor->document()->isModified()) {
        return;
    }
    // The document's own form: HTML for formatted text, plain text otherwise; beside it what
    // the copy is for, so that it comes back under its own name.
    QDir().mkpath(recoveryDirectory());
    const bool rich = m_editor->textMode() == ZuRichTextEdit::Rich;
    // Plain text as it is: textOrHtml() gives HTML for text that looks like markup.
    const QByteArray data =
        (rich ? m_editor->textOrHtml() : fileText(*m_editor->document())).toUtf8();
    QJsonObject metadata;
    metadata.insert(QStringLiteral("fileName"), m_fileName);
    metadata.insert(QStringLiteral("encoding"), m_encoding);
    metadata.insert(QStringLiteral("lineEnd"), m_lineEnd);
    metadata.insert(QStringLiteral("rich"), rich);
    const QByteArray about = QJsonDocument(metadata).toJson();
    QSaveFile file(m_recoveryPath);
    QSaveFile aboutFile(metadataPath(m_recoveryPath));
    if (aboutFile.open(QIODevice::WriteOnly) && aboutFile.write(about) == about.size()
        && aboutFile.commit() && file.open(QIODevice::WriteOnly)
        && file.write(data) == data.size()) {
        file.commit();
    }
}

void DocumentSession::discardRecovery()
{
    QFile::remove(m_recoveryPath);
    QFile::remove(metadataPath(m_recoveryPath));
}

QStringList DocumentSession::orphanedRecoveryCopies()
{
    QStringList copies;
    const QDir dir(recoveryDirectory());
    // A session killed before its first autosave leaves only its lock behind: taking such a
    // lock and letting it go removes it.
    const QFileInfoList locks = dir.entryInfoList({QStringLiteral("*.lock")}, QDir::Files);
    for (const QFileInfo &info : locks) {
        const QString copy =
            info.filePath().chopped(int(qstrlen(".lock"))) + QLatin1String(".html");
        if (!QFileInfo::exists(copy)) {
            takeLock(info.filePath());
        }
    }
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.html")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : files) {
        // A copy whose lock is held belongs to a session that still runs.
        if (takeLock(lockPath(info.filePath()))) {
            copies.append(info.filePath());
        }
    }
    return copies;
}

bool DocumentSession::offerRecovery()
{
    const QStringList copies = orphanedRecoveryCopies();
    return !copies.isEmpty() && offerRecovery(copies.first());
}

bool DocumentSession::offerRecovery(const QString &path)
{
    std::unique_ptr<QLockFile> lock = takeLock(lockPath(path));
    if (!lock || !QFileInfo::exists(path)) {
        return false;
    }
    QByteArray about;
    QFile aboutFile(metadataPath(path));
    if (aboutFile.open(QIODevice::ReadOnly)) {
        about = aboutFile.readAll();
    }
    const QJsonObject metadata = QJsonDocument::fromJson(about).object();
    const QString fileName = metadata.value(QStringLiteral("fileName")).toString();
    const QString when = QLocale().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
    const QString text = fileName.isEmpty()
        ? zuI18n("Unsaved work from an earlier session was kept (last autosaved %1). "
                 "Restore it?",
                 when)
        : zuI18n("Unsaved changes to \"%1\" from an earlier session were kept (last "
                 "autosaved %2). Restore them?",
                 fileName, when);
    const int answer = ZuMessageBox::questionTwoActions(
        m_window, text, zuI18nc("@title:window", "Restore Unsaved Work"),
        ZuGuiItem(zuI18nc("@action:button", "&Restore"), QStringLiteral("document-revert")),
        ZuGuiItem(zuI18nc("@action:button", "&Discard"), QStringLiteral("edit-delete")));
    QByteArray data;
    if (answer != ZuMessageBox::PrimaryAction || !readFile(path, &data)) {
        QFile::remove(path);
        QFile::remove(metadataPath(path));
        return false;
    }
    // The copy becomes this session's; its own, still empty, is not needed any more.
    discardRecovery();
    takeRecoveryCopy(path, std::move(lock));
    const QString restored = QString::fromUtf8(data);
    if (metadata.value(QStringLiteral("rich")).toBool(true)) {
        m_editor->setTextOrHtml(restored);
        m_editor->enableRichTextMode();
    } else {
        if (m_editor->textMode() == ZuRichTextEdit::Rich) {
            m_editor->switchToPlainText();
        }
        m_editor->setPlainText(restored);
    }
    m_encoding = metadata.value(QStringLiteral("encoding")).toString(Utf8Name);
    m_lineEnd = metadata.value(QStringLiteral("lineEnd")).toString() == QLatin1String("\r\n")
        ? QStringLiteral("\r\n")
        : QStringLiteral("\n");
    // Restored work is not saved anywhere yet; the copy stays until it is.
    m_editor->document()->setModified(true);
    setFileName(fileName);
    return true;
}
