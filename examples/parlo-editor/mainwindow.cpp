// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include <quillet/speller.h>
#include <zuguiitem.h>
#include <zulocalizedstring.h>
#include <zumessagebox.h>
#include <zupluralhandlingspinbox.h>
#include <zustandardaction.h>
#include <zutextedit.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTranslator>
#include <QVBoxLayout>

#include <memory>

namespace {
struct Language
{
    const char *code;
    const char *name; // in its own language, so everyone finds theirs
};
const Language languages[] = {{"en", "English"}, {"de", "Deutsch"}, {"pl", "Polski"}};

// The language gettext picks from the environment, as far as the menu offers it.
QString environmentLanguage()
{
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty()) {
            continue;
        }
        const QString first = value.section(QLatin1Char(':'), 0, 0).left(2);
        for (const Language &l : languages) {
            if (first == QLatin1String(l.code)) {
                return first;
            }
        }
        return QStringLiteral("en");
    }
    return QStringLiteral("en");
}

} // namespace

// The editor's find slots are protected (its shortcuts and context menu reach them); the Edit
// menu offers them too.
class MainWindow::Editor : public ZuTextEdit
{
public:
    using ZuTextEdit::slotFind;
    using ZuTextEdit::slotFindNext;
    using ZuTextEdit::slotFindPrevious;
    using ZuTextEdit::slotReplace;
    using ZuTextEdit::ZuTextEdit;
};

ZuTextEdit *MainWindow::editor() const
{
    return m_editor;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_language(environmentLanguage())
{
    createCentralArea();
    createActions();
    createMenus();
    loadQtTranslation();
    retranslate();
    resize(720, 480);
}

void MainWindow::createActions()
{
    m_quitAction = new QAction(this);
    m_quitAction->setShortcuts(QKeySequence::Quit);
    m_quitAction->setIcon(QIcon::fromTheme(QStringLiteral("application-exit")));
    connect(m_quitAction, &QAction::triggered, this, &QWidget::close);

    m_aboutAction = new QAction(this);
    m_aboutAction->setIcon(QIcon::fromTheme(QStringLiteral("help-about")));
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::showAbout);

    m_languageGroup = new QActionGroup(this);
    m_languageGroup->setExclusive(true);
    for (const Language &l : languages) {
        QAction *action = m_languageGroup->addAction(QString::fromUtf8(l.name));
        action->setCheckable(true);
        action->setData(QString::fromLatin1(l.code));
    }
    connect(m_languageGroup, &QActionGroup::triggered, this,
            [this](QAction *action) { setLanguage(action->data().toString()); });

    // The Edit menu: the library's standard actions with the desktop's shortcuts.
    m_findAction = ZuStandardAction::find(this);
    m_findNextAction = ZuStandardAction::findNext(this);
    m_findPrevAction = ZuStandardAction::findPrev(this);
    m_replaceAction = ZuStandardAction::replace(this);
    connect(m_findAction, &QAction::triggered, m_editor, &Editor::slotFind);
    connect(m_findNextAction, &QAction::triggered, m_editor, &Editor::slotFindNext);
    connect(m_findPrevAction, &QAction::triggered, m_editor, &Editor::slotFindPrevious);
    connect(m_replaceAction, &QAction::triggered, m_editor, &Editor::slotReplace);
    connect(m_editor, &QTextEdit::textChanged, this, &MainWindow::updateEditActions);
    updateEditActions();

    // The Tools menu: spell checking.
    m_checkSpellingAction = new QAction(this);
    m_checkSpellingAction->setObjectName(QStringLiteral("tools_spelling"));
    m_checkSpellingAction->setIcon(QIcon::fromTheme(QStringLiteral("tools-check-spelling")));
    connect(m_checkSpellingAction, &QAction::triggered, m_editor, &ZuTextEdit::checkSpelling);

    m_autoSpellingAction = new QAction(this);
    m_autoSpellingAction->setObjectName(QStringLiteral("tools_auto_spelling"));
    m_autoSpellingAction->setCheckable(true);
    // The editor reads the spelling service's setting; its context menu can switch it too.
    m_autoSpellingAction->setChecked(m_editor->checkSpellingEnabled());
    connect(m_autoSpellingAction, &QAction::toggled, m_editor,
            &ZuTextEdit::setCheckSpellingEnabled);
    connect(m_editor, &ZuTextEdit::checkSpellingChanged, m_autoSpellingAction,
            &QAction::setChecked);

    m_configureSpellingAction = new QAction(this);
    m_configureSpellingAction->setObjectName(QStringLiteral("tools_configure_spelling"));
    m_configureSpellingAction->setIcon(QIcon::fromTheme(QStringLiteral("configure")));
    connect(m_configureSpellingAction, &QAction::triggered, m_editor,
            [this] { m_editor->showSpellConfigDialog(); });

    m_spellingLanguageGroup = new QActionGroup(this);
    m_spellingLanguageGroup->setExclusive(true);
    connect(m_spellingLanguageGroup, &QActionGroup::triggered, this, [this](QAction *action) {
        m_editor->setSpellCheckingLanguage(action->data().toString());
    });
    // The language may also change in the spell-check, configuration or context menu.
    connect(m_editor, &ZuTextEdit::languageChanged, this, &MainWindow::checkSpellingLanguage);
    connect(m_editor, &ZuTextEdit::spellCheckStatus, this,
            [this](const QString &text) { statusBar()->showMessage(text); });
}

void MainWindow::createMenus()
{
    m_fileMenu = menuBar()->addMenu(QString());
    m_fileMenu->addAction(m_quitAction);

    m_editMenu = menuBar()->addMenu(QString());
    m_editMenu->addAction(m_findAction);
    m_editMenu->addAction(m_findNextAction);
    m_editMenu->addAction(m_findPrevAction);
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_replaceAction);

    m_toolsMenu = menuBar()->addMenu(QString());
    m_toolsMenu->addAction(m_checkSpellingAction);
    m_toolsMenu->addAction(m_autoSpellingAction);
    m_spellingLanguageMenu = m_toolsMenu->addMenu(QString());
    m_spellingLanguageMenu->setObjectName(QStringLiteral("tools_spelling_language"));
    m_toolsMenu->addSeparator();
    m_toolsMenu->addAction(m_configureSpellingAction);

    m_settingsMenu = menuBar()->addMenu(QString());
    m_languageMenu = m_settingsMenu->addMenu(QString());
    m_languageMenu->addActions(m_languageGroup->actions());

    m_helpMenu = menuBar()->addMenu(QString());
    m_helpMenu->addAction(m_aboutAction);
}

void MainWindow::createCentralArea()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    m_editor = new Editor(central);
    m_editor->setAcceptRichText(false);
    layout->addWidget(m_editor, 1);

    auto *settingsRow = new QHBoxLayout;
    m_autosaveLabel = new QLabel(central);
    m_autosaveBox = new ZuPluralHandlingSpinBox(central);
    m_autosaveBox->setRange(1, 120);
    m_autosaveBox->setValue(5);
    m_autosaveBox->setSuffix(zuLocalizedPlural(" minute", " minutes"));
    m_autosaveLabel->setBuddy(m_autosaveBox);
    connect(m_autosaveBox, &QSpinBox::valueChanged, this, &MainWindow::updateAutosaveStatus);
    m_clearButton = new QPushButton(central);
    connect(m_clearButton, &QPushButton::clicked, this, &MainWindow::clearText);
    settingsRow->addWidget(m_autosaveLabel);
    settingsRow->addWidget(m_autosaveBox);
    settingsRow->addStretch(1);
    settingsRow->addWidget(m_clearButton);
    layout->addLayout(settingsRow);

    setCentralWidget(central);
}

void MainWindow::fillSpellingLanguageMenu()
{
    // One entry per installed dictionary, by the name the service gives it in the interface
    // language; refilled on a language switch.
    qDeleteAll(m_spellingLanguageGroup->actions());
    const QMap<QString, QString> dictionaries = Quillet::Speller().availableDictionaries();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        QAction *action = m_spellingLanguageGroup->addAction(it.key());
        action->setCheckable(true);
        action->setData(it.value());
    }
    m_spellingLanguageMenu->addActions(m_spellingLanguageGroup->actions());
    m_spellingLanguageMenu->setEnabled(!dictionaries.isEmpty());
    checkSpellingLanguage(m_editor->spellCheckingLanguage());
}

void MainWindow::checkSpellingLanguage(const QString &language)
{
    // An empty language means the service's default.
    const QString code = language.isEmpty() ? Quillet::Speller().defaultLanguage() : language;
    for (QAction *action : m_spellingLanguageGroup->actions()) {
        action->setChecked(action->data().toString() == code);
    }
}

void MainWindow::updateEditActions()
{
    // Find Next and Find Previous do nothing while no search runs; the editor's own context
    // menu shows that state.
    const bool hasText = !m_editor->document()->isEmpty();
    m_findAction->setEnabled(hasText);
    m_findNextAction->setEnabled(hasText);
    m_findPrevAction->setEnabled(hasText);
    m_replaceAction->setEnabled(hasText);
}

void MainWindow::setLanguage(const QString &language)
{
    m_language = language;
    ZuLocalizedString::setLanguages(language.isEmpty() ? QStringList() : QStringList {language});
    loadQtTranslation();
    // The windows get the news as posted events; deliver them now, so that the switch is done
    // when this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

void MainWindow::loadQtTranslation()
{
    // Qt's own texts, such as the standard Close button of the find dialog or the edit's context
    // menu, come from Qt's catalogues, which the application has to load.
    if (!m_qtTranslator) {
        m_qtTranslator = new QTranslator(this);
    }
    QCoreApplication::removeTranslator(m_qtTranslator);
    if (m_qtTranslator->load(QStringLiteral("qtbase_") + m_language,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(m_qtTranslator);
    }
}

bool MainWindow::openFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ZuMessageBox::error(this, zuI18n("Cannot open \"%1\": %2", fileName, file.errorString()));
        return false;
    }
    m_editor->setPlainText(QString::fromUtf8(file.readAll()));
    return true;
}

void MainWindow::retranslate()
{
    setWindowTitle(zuI18nc("@title:window", "Parlo Editor"));
    m_fileMenu->setTitle(zuI18nc("@title:menu", "&File"));
    m_editMenu->setTitle(zuI18nc("@title:menu", "&Edit"));
    m_toolsMenu->setTitle(zuI18nc("@title:menu", "&Tools"));
    m_spellingLanguageMenu->setTitle(zuI18nc("@title:menu", "Spell Checking &Language"));
    m_settingsMenu->setTitle(zuI18nc("@title:menu", "&Settings"));
    m_languageMenu->setTitle(zuI18nc("@title:menu", "&Language"));
    m_helpMenu->setTitle(zuI18nc("@title:menu", "&Help"));
    m_quitAction->setText(zuI18nc("@action:inmenu", "&Quit"));
    m_aboutAction->setText(zuI18nc("@action:inmenu", "&About Parlo Editor"));
    m_checkSpellingAction->setText(zuI18nc("@action:inmenu", "Check &Spelling..."));
    m_autoSpellingAction->setText(zuI18nc("@action:inmenu", "&Automatic Spell Checking"));
    m_configureSpellingAction->setText(zuI18nc("@action:inmenu", "&Configure Spelling..."));

    for (QAction *action : m_languageGroup->actions()) {
        action->setChecked(action->data().toString() == m_language);
    }

    m_editor->setPlaceholderText(zuI18n("Type or paste some text here, then try Edit and Tools: "
                                        "find and replace, and spell checking."));
    m_autosaveLabel->setText(zuI18nc("@label:spinbox", "&Autosave every"));
    m_clearButton->setText(zuI18nc("@action:button", "C&lear Text..."));
    m_clearButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    updateAutosaveStatus(m_autosaveBox->value());
    fillSpellingLanguageMenu();
}

void MainWindow::changeEvent(QEvent *event)
{
    // The library's widgets and actions follow a language switch by themselves; this window's
    // own texts are set here.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::updateAutosaveStatus(int minutes)
{
    statusBar()->showMessage(
        zuI18ncp("@info:status", "Autosave every %1 minute", "Autosave every %1 minutes", minutes));
}

void MainWindow::clearText()
{
    if (m_editor->document()->isEmpty()) {
        ZuMessageBox::information(this, zuI18n("There is no text to clear."));
        return;
    }
    // The user's text goes into the box as plain text: it can never turn into markup.
    const int answer =
        ZuMessageBox::questionTwoActions(this, zuI18n("Clear the whole text?"), QString(),
                                         ZuStandardGuiItem::clear(), ZuStandardGuiItem::cancel());
    if (answer == ZuMessageBox::PrimaryAction) {
        m_editor->clear();
    }
}

void MainWindow::showAbout()
{
    ZuMessageBox::information(
        this,
        zuI18nc("@info",
                "<qt><p><b>Parlo Editor %1</b></p>"
                "<p>A demonstration of the Parlo text-editing widgets.</p></qt>",
                QStringLiteral(PARLO_EDITOR_VERSION)),
        zuI18nc("@title:window", "About Parlo Editor"));
}
