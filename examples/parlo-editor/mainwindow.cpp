#include "mainwindow.h"

#include <zuguiitem.h>
#include <zulocalizedstring.h>
#include <zumessagebox.h>
#include <zupluralhandlingspinbox.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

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

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_language(environmentLanguage())
{
    createActions();
    createMenus();
    createCentralArea();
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
}

void MainWindow::createMenus()
{
    m_fileMenu = menuBar()->addMenu(QString());
    m_fileMenu->addAction(m_quitAction);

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

    m_editor = new QTextEdit(central);
    m_editor->setAcceptRichText(false);
    layout->addWidget(m_editor, 1);

    auto *settingsRow = new QHBoxLayout;
    m_autosaveLabel = new QLabel(central);
    m_autosaveBox = new ZuPluralHandlingSpinBox(central);
    m_autosaveBox->setRange(1, 120);
    m_autosaveBox->setValue(5);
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

void MainWindow::setLanguage(const QString &language)
{
    m_language = language;
    ZuLocalizedString::setLanguages(language.isEmpty() ? QStringList() : QStringList {language});
    retranslate();
}

void MainWindow::retranslate()
{
    setWindowTitle(zuI18nc("@title:window", "Parlo Editor"));
    m_fileMenu->setTitle(zuI18nc("@title:menu", "&File"));
    m_settingsMenu->setTitle(zuI18nc("@title:menu", "&Settings"));
    m_languageMenu->setTitle(zuI18nc("@title:menu", "&Language"));
    m_helpMenu->setTitle(zuI18nc("@title:menu", "&Help"));
    m_quitAction->setText(zuI18nc("@action:inmenu", "&Quit"));
    m_aboutAction->setText(zuI18nc("@action:inmenu", "&About Parlo Editor"));

    for (QAction *action : m_languageGroup->actions()) {
        action->setChecked(action->data().toString() == m_language);
    }

    m_editor->setPlaceholderText(
        zuI18n("Type here. Find and replace and spell checking will come to this editor."));
    m_autosaveLabel->setText(zuI18nc("@label:spinbox", "&Autosave every"));
    // Set again so the unit is looked up in the new language.
    m_autosaveBox->setSuffix(zuLocalizedPlural(" minute", " minutes"));
    m_clearButton->setText(zuI18nc("@action:button", "C&lear Text..."));
    m_clearButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    updateAutosaveStatus(m_autosaveBox->value());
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
