// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include "documentsession.h"

#include <quillet/speller.h>
#include <zuguiitem.h>
#include <zulocalizedstring.h>
#include <zumessagebox.h>
#include <zupluralhandlingspinbox.h>
#include <zurichtextwidget.h>
#include <zustandardaction.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTextCursor>
#include <QToolBar>
#include <QTranslator>
#include <QVBoxLayout>

namespace {
// Builds the editor's window around a rich-text widget and wires menus, tool bars and status bar
// to that widget and to a DocumentSession, which carries out the file commands and decides whether
// the window may close. The constructor goes from widgets to the session, then to actions, then to
// the menus and tool bars that hold them, since each step uses pointers set by an earlier one.
// Menus are created without titles; retranslate() fills them in at the end of construction and
// again on each LanguageChange event, so start-up and a language switch share one path. The
// language picked in the menu and the autosave interval are kept in QSettings.
struct Language
{
    // Matched against the first two characters of an environment value, so a longer code would
    // never be found by environmentLanguage(). It is also the menu action's data, the argument of
    // setLanguage() and the ending of the Qt catalogue's name.
    const char *code;
    const char *name; // in its own language, so everyone finds theirs
};
// A new row is enough to add a menu entry and to make environmentLanguage() accept the code. The
// names are read as UTF-8, and each ampersand marks an accelerator that should stay unique within
// the menu.
const Language languages[] = {{"en", "&English"}, {"de", "&Deutsch"}, {"pl", "&Polski"}};

// The language gettext picks from the environment, as far as the menu offers it.
QString environmentLanguage()
{
    // The order is the precedence gettext gives these variables. The first one that is not empty
    // decides alone; the ones after it are not looked at.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty()) {
            continue;
        }
        // Takes the first entry of a colon-separated list and cuts it to the language part:
        // "de_AT:en" gives "de_AT" and then "de", and "pl_PL.UTF-8" gives "pl".
        const QString first = value.section(QLatin1Char(':'), 0, 0).left(2);
        for (const Language &l : languages) {
            if (first == QLatin1String(l.code)) {
                return first;
            }
        }
        // A set variable whose first language is not offered means English, even if a later list
        // entry would fit: "fr:de" ends here with "en", not "de".
        return QStringLiteral("en");
    }
    return QStringLiteral("en");
}

// Autosave starts on, so that a first-time user's work survives a crash.
constexpr int DefaultAutosaveMinutes = 5;
// The range begins at 0, which the spin box shows as "Never" and the status bar as autosave being
// off.
constexpr int MaximumAutosaveMinutes = 120;
// How long a note about the file stays in the status bar.
constexpr int StatusMessageMilliseconds = 10000;

// Both keys name entries in settings already stored for users. Under a changed key the earlier
// choice would no longer be found and the default would apply again.
const QLatin1String AutosaveKey("autosaveMinutes");
const QLatin1String LanguageKey("language");

} // namespace

// The editor's find and speech slots are protected (its shortcuts and context menu reach them);
// the menus offer them too.
class MainWindow::Editor : public ZuRichTextWidget
{
public:
    using ZuRichTextWidget::slotFind;
    using ZuRichTextWidget::slotFindNext;
    using ZuRichTextWidget::slotFindPrevious;
    using ZuRichTextWidget::slotReplace;
    using ZuRichTextWidget::slotSpeakText;
    using ZuRichTextWidget::ZuRichTextWidget;
};

// Defined here because Editor is a complete type only in this source file, and the conversion to
// its base class needs the full definition.
ZuRichTextWidget *MainWindow::editor() const
{
    return m_editor;
}

// The environment's language is only the starting value; main() calls setLanguage() afterwards if
// the command line or the settings name another. It must be set before the body runs, because
// loadQtTranslation() and retranslate() read it.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_language(environmentLanguage())
{
    createCentralArea();
    // Has to stand between its neighbours: the session works on the editor made just before, and
    // createFileActions() connects its actions to the session.
    m_session = new DocumentSession(m_editor, this);
    connect(m_session, &DocumentSession::titleChanged, this, &MainWindow::updateTitle);
    connect(m_session, &DocumentSession::statusMessage, this, [this](const QString &text) {
        statusBar()->showMessage(text, StatusMessageMilliseconds);
    });
    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    loadQtTranslation();
    retranslate();
    updateAutosave(m_autosaveBox->value());
    resize(900, 600);
}

void MainWindow::createActions()
{
    createFileActions();
    createEditActions();
    createToolsActions();

    m_aboutAction = new QAction(this);
    m_aboutAction->setIcon(QIcon::fromTheme(QStringLiteral("help-about")));
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::showAbout);

    m_languageGroup = new QActionGroup(this);
    m_languageGroup->setExclusive(true);
    for (const Language &l : languages) {
        QAction *action = m_languageGroup->addAction(QString::fromUtf8(l.name));
        action->setCheckable(true);
        // The code travels with the action because the text is a display name with an accelerator.
        // The triggered handler passes it to setLanguage(), and retranslate() compares it to find
        // the entry to mark.
        action->setData(QString::fromLatin1(l.code));
    }
    // The group's triggered signal comes from the user choosing an entry, not from setChecked().
    // So when retranslate() moves the mark, nothing is switched a second time or written to the
    // settings.
    connect(m_languageGroup, &QActionGroup::triggered, this, [this](QAction *action) {
        setLanguage(action->data().toString());
        // A choice the user made lasts; --language and the environment do not override it.
        QSettings().setValue(LanguageKey, m_language);
    });

    // The formatting actions are the widget's; it keeps them showing the text at the cursor.
    m_formatActions = m_editor->createActions();
    // Needs m_formatActions, which formatAction() searches. event() repeats the labelling after a
    // language change, when the widget has put its own texts back.
    labelFormatActionsForMenus();
    m_editor->setActionsEnabled(true);
    // The widget never unchecks "To Plain Text" by itself; here its mark means "plain since
    // you asked", so the first new format takes it away.
    if (QAction *toPlain = formatAction("action_to_plain_text")) {
        // The action is also the context object of the connection, so the lambda holding its
        // pointer is disconnected when the action is deleted.
        connect(m_editor, &ZuRichTextEdit::textModeChanged, toPlain,
                [toPlain](ZuRichTextEdit::Mode mode) {
                    if (mode == ZuRichTextEdit::Rich) {
                        toPlain->setChecked(false);
                    }
                });
    }
}

void MainWindow::createFileActions()
{
    // The actions get no text here; retranslate() sets it, so that one place serves every
    // language.
    const auto make = [this](const char *name, const char *icon, QKeySequence::StandardKey key) {
        auto *action = new QAction(QIcon::fromTheme(QLatin1String(icon)), QString(), this);
        action->setObjectName(QLatin1String(name));
        // Only the HTML export passes UnknownKey and stays without a shortcut. For the others
        // setShortcuts() takes all the bindings the platform defines for that standard key, which
        // may be several or none.
        if (key != QKeySequence::UnknownKey) {
            action->setShortcuts(key);
        }
        return action;
    };
    m_newAction = make("file_new", "document-new", QKeySequence::New);
    m_openAction = make("file_open", "document-open", QKeySequence::Open);
    m_saveAction = make("file_save", "document-save", QKeySequence::Save);
    m_saveAsAction = make("file_save_as", "document-save-as", QKeySequence::SaveAs);
    m_exportAction = make("file_export_html", "document-export", QKeySequence::UnknownKey);
    m_quitAction = make("file_quit", "application-exit", QKeySequence::Quit);
    connect(m_newAction, &QAction::triggered, m_session, &DocumentSession::newDocument);
    connect(m_openAction, &QAction::triggered, m_session, &DocumentSession::openWithDialog);
    connect(m_saveAction, &QAction::triggered, m_session, &DocumentSession::save);
    connect(m_saveAsAction, &QAction::triggered, m_session, &DocumentSession::saveAs);
    connect(m_exportAction, &QAction::triggered, m_session, &DocumentSession::exportCleanHtml);
    // Closing the window asks about unsaved changes (closeEvent), whichever way it is closed.
    connect(m_quitAction, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::createEditActions()
{
    const auto make = [this](const char *name, const char *icon, QKeySequence::StandardKey key,
                             void (QTextEdit::*slot)()) {
        auto *action = new QAction(QIcon::fromTheme(QLatin1String(icon)), QString(), this);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(key);
        // The editor handles these keys itself; the shortcut is only shown in the menu.
        action->setShortcutContext(Qt::WidgetShortcut);
        // The slot is a QTextEdit member pointer, so the menu entry runs the same function on the
        // editor that its own key handling stands for; no state is kept in this window.
        connect(action, &QAction::triggered, m_editor, slot);
        return action;
    };
    m_undoAction = make("edit_undo", "edit-undo", QKeySequence::Undo, &QTextEdit::undo);
    m_redoAction = make("edit_redo", "edit-redo", QKeySequence::Redo, &QTextEdit::redo);
    m_cutAction = make("edit_cut", "edit-cut", QKeySequence::Cut, &QTextEdit::cut);
    m_copyAction = make("edit_copy", "edit-copy", QKeySequence::Copy, &QTextEdit::copy);
    m_pasteAction = make("edit_paste", "edit-paste", QKeySequence::Paste, &QTextEdit::paste);
    m_selectAllAction =
        make("edit_select_all", "edit-select-all", QKeySequence::SelectAll, &QTextEdit::selectAll);
    // The availability signals connected below report changes only. A new editor has nothing to
    // undo, redo or copy, so these four must start disabled by hand or they would look usable
    // until the first signal.
    m_undoAction->setEnabled(false);
    m_redoAction->setEnabled(false);
    m_cutAction->setEnabled(false);
    m_copyAction->setEnabled(false);
    connect(m_editor, &QTextEdit::undoAvailable, m_undoAction, &QAction::setEnabled);
    connect(m_editor, &QTextEdit::redoAvailable, m_redoAction, &QAction::setEnabled);
    connect(m_editor, &QTextEdit::copyAvailable, m_cutAction, &QAction::setEnabled);
    connect(m_editor, &QTextEdit::copyAvailable, m_copyAction, &QAction::setEnabled);

    // Find and replace: the library's standard actions with the desktop's shortcuts.
    m_findAction = ZuStandardAction::find(this);
    m_findNextAction = ZuStandardAction::findNext(this);
    m_findPrevAction = ZuStandardAction::findPrev(this);
    m_replaceAction = ZuStandardAction::replace(this);
    connect(m_findAction, &QAction::triggered, m_editor, &Editor::slotFind);
    connect(m_findNextAction, &QAction::triggered, m_editor, &Editor::slotFindNext);
    connect(m_findPrevAction, &QAction::triggered, m_editor, &Editor::slotFindPrevious);
    connect(m_replaceAction, &QAction::triggered, m_editor, &Editor::slotReplace);
    // Follows each edit, including loading and clearing a document, so the find and replace
    // entries are enabled exactly while there is text.
    connect(m_editor, &QTextEdit::textChanged, this, &MainWindow::updateEditActions);
    // No textChanged has arrived yet at this point, so the state for the initial document is set
    // directly.
    updateEditActions();
    // Every match of a search shown, and where the search stands in the status bar.
    m_editor->setHighlightAllMatches(true);
    connect(m_editor, &ZuTextEdit::matchCountChanged, this,
            [this](int current, int total, bool complete) {
                // The numbers are kept, not just shown, so that retranslate() can build the status
                // text again in another language without a new search.
                m_matchCount = {current, total, complete};
                showMatchCount();
            });
}

void MainWindow::createToolsActions()
{
    m_checkSpellingAction = new QAction(this);
    m_checkSpellingAction->setObjectName(QStringLiteral("tools_spelling"));
    m_checkSpellingAction->setIcon(QIcon::fromTheme(QStringLiteral("tools-check-spelling")));
    connect(m_checkSpellingAction, &QAction::triggered, m_editor, &ZuRichTextWidget::checkSpelling);

    m_autoSpellingAction = new QAction(this);
    m_autoSpellingAction->setObjectName(QStringLiteral("tools_auto_spelling"));
    m_autoSpellingAction->setCheckable(true);
    // The editor reads the spelling service's setting; its context menu can switch it too.
    m_autoSpellingAction->setChecked(m_editor->checkSpellingEnabled());
    // This and the next connection form a loop: the action switches the editor, and the editor's
    // signal sets the action. It ends by itself because setChecked() emits toggled only when the
    // state really changes. The initial state is set before connecting, so reading the setting
    // does not write it back.
    connect(m_autoSpellingAction, &QAction::toggled, m_editor,
            &ZuRichTextWidget::setCheckSpellingEnabled);
    connect(m_editor, &ZuTextEdit::checkSpellingChanged, m_autoSpellingAction,
            &QAction::setChecked);

    m_configureSpellingAction = new QAction(this);
    m_configureSpellingAction->setObjectName(QStringLiteral("tools_configure_spelling"));
    m_configureSpellingAction->setIcon(QIcon::fromTheme(QStringLiteral("configure")));
    connect(m_configureSpellingAction, &QAction::triggered, m_editor,
            [this] { m_editor->showSpellConfigDialog(); });

    m_speakAction = new QAction(this);
    m_speakAction->setObjectName(QStringLiteral("tools_speak"));
    m_speakAction->setIcon(QIcon::fromTheme(QStringLiteral("text-speak")));
    connect(m_speakAction, &QAction::triggered, m_editor, &Editor::slotSpeakText);

    m_spellingLanguageGroup = new QActionGroup(this);
    m_spellingLanguageGroup->setExclusive(true);
    // Reacts to a user's choice only. checkSpellingLanguage() moves the mark with setChecked(),
    // which does not emit triggered, so a language change made elsewhere is not sent back to the
    // editor.
    connect(m_spellingLanguageGroup, &QActionGroup::triggered, this, [this](QAction *action) {
        m_editor->setSpellCheckingLanguage(action->data().toString());
    });
    // The language may also change in the spell-check, configuration or context menu.
    connect(m_editor, &ZuTextEdit::languageChanged, this, &MainWindow::checkSpellingLanguage);
    // Without a timeout the text stays until another message replaces or clears it, unlike the
    // session's notes, which go after StatusMessageMilliseconds.
    connect(m_editor, &ZuTextEdit::spellCheckStatus, this,
            [this](const QString &text) { statusBar()->showMessage(text); });
    // The signal comes before the editor stores the new state: take the state from it.
    connect(m_editor, &ZuTextEdit::checkSpellingChanged, this, &MainWindow::updateSpellingStatus);
    // The language signal does not say whether checking is on, so the state is read from the
    // editor here; only checkSpellingChanged needs the value from the signal.
    connect(m_editor, &ZuTextEdit::languageChanged, this,
            [this] { updateSpellingStatus(m_editor->checkSpellingEnabled()); });
}

// Looks through the list the widget returned from createActions(), so it finds nothing before
// createActions() has stored that list. A name the widget does not have gives null, which callers
// must test; the menus, tool bars and labels then leave that entry out.
QAction *MainWindow::formatAction(const char *objectName) const
{
    for (QAction *action : m_formatActions) {
        if (action->objectName() == QLatin1String(objectName)) {
            return action;
        }
    }
    return nullptr;
}

void MainWindow::createMenus()
{
    // An empty title is enough for now, since retranslate() sets it before the constructor ends.
    // The order of the addMenu() calls is the order in the menu bar.
    m_fileMenu = menuBar()->addMenu(QString());
    m_fileMenu->addActions({m_newAction, m_openAction, m_saveAction, m_saveAsAction});
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_exportAction);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_quitAction);

    m_editMenu = menuBar()->addMenu(QString());
    m_editMenu->addActions({m_undoAction, m_redoAction});
    m_editMenu->addSeparator();
    m_editMenu->addActions({m_cutAction, m_copyAction, m_pasteAction, m_selectAllAction});
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_findAction);
    m_editMenu->addAction(m_findNextAction);
    m_editMenu->addAction(m_findPrevAction);
    m_editMenu->addAction(m_replaceAction);

    // Called at this point so that the Text, Format and Insert menus land between Edit and Tools.
    createFormatMenus();

    m_toolsMenu = menuBar()->addMenu(QString());
    m_toolsMenu->addAction(m_checkSpellingAction);
    m_toolsMenu->addAction(m_autoSpellingAction);
    m_spellingLanguageMenu = m_toolsMenu->addMenu(QString());
    m_spellingLanguageMenu->setObjectName(QStringLiteral("tools_spelling_language"));
    m_toolsMenu->addSeparator();
    m_toolsMenu->addAction(m_configureSpellingAction);
    m_toolsMenu->addSeparator();
    m_toolsMenu->addAction(m_speakAction);

    m_settingsMenu = menuBar()->addMenu(QString());
    m_languageMenu = m_settingsMenu->addMenu(QString());
    // The same actions belong to the exclusive group, so the menu shows one marked entry at a time
    // without any code of its own.
    m_languageMenu->addActions(m_languageGroup->actions());

    m_helpMenu = menuBar()->addMenu(QString());
    m_helpMenu->addAction(m_aboutAction);
}

void MainWindow::createFormatMenus()
{
    // The widget's actions by object name, as a layout file would place them; a null entry
    // is a separator.
    const auto fill = [this](QMenu *menu, std::initializer_list<const char *> names) {
        // The list's order is the menu's order. The null test comes first because a null name is a
        // separator and must not be looked up as an action.
        for (const char *name : names) {
            if (!name) {
                menu->addSeparator();
            } else if (QAction *action = formatAction(name)) {
                menu->addAction(action);
            }
        }
    };
    m_textMenu = menuBar()->addMenu(QString());
    fill(m_textMenu,
         {"format_text_bold", "format_text_italic", "format_text_underline",
          "format_text_strikeout", nullptr, "format_text_superscript", "format_text_subscript",
          nullptr, "format_text_foreground_color", "format_text_background_color", nullptr,
          "format_painter"});
    m_formatMenu = menuBar()->addMenu(QString());
    fill(m_formatMenu,
         {"format_font_family", "format_font_size", nullptr, "format_align_left",
          "format_align_center", "format_align_right", "format_align_justify", nullptr,
          "direction_ltr", "direction_rtl", nullptr, "format_heading_level", "format_list_style",
          "format_list_indent_more", "format_list_indent_less", nullptr, "action_to_plain_text"});
    m_insertMenu = menuBar()->addMenu(QString());
    fill(m_insertMenu, {"manage_link", "insert_horizontal_rule"});
}

void MainWindow::createToolBars()
{
    // Three rows, so that every button stays visible in the longer languages too (the theme may
    // have no icons, and then the buttons show their texts).
    const auto bar = [this](const char *name) {
        QToolBar *toolBar = addToolBar(QString());
        toolBar->setObjectName(QLatin1String(name));
        return toolBar;
    };
    const auto add = [this](QToolBar *toolBar, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (!name) {
                toolBar->addSeparator();
            } else if (QAction *action = formatAction(name)) {
                toolBar->addAction(action);
            }
        }
    };
    m_textToolBar = bar("toolbar_text");
    // These are the very objects the File menu holds, not copies, so text, icon and enabled state
    // stay the same in both places.
    m_textToolBar->addActions({m_newAction, m_openAction, m_saveAction});
    m_textToolBar->addSeparator();
    add(m_textToolBar,
        {"format_text_bold", "format_text_italic", "format_text_underline", "format_text_strikeout",
         nullptr, "format_text_foreground_color", "format_text_background_color",
         "format_painter"});
    // Starts a new row; without the break the next bar would be placed beside this one while there
    // is room.
    addToolBarBreak();
    // The select actions show as combo boxes here.
    m_formatToolBar = bar("toolbar_format");
    add(m_formatToolBar,
        {"format_font_family", "format_font_size", "format_heading_level", "format_list_style"});
    addToolBarBreak();
    m_paragraphToolBar = bar("toolbar_paragraph");
    add(m_paragraphToolBar,
        {"format_align_left", "format_align_center", "format_align_right", "format_align_justify",
         nullptr, "format_list_indent_less", "format_list_indent_more", nullptr,
         "insert_horizontal_rule", "manage_link"});
}

void MainWindow::createCentralArea()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    m_editor = new Editor(central);
    // The stretch factor gives the editor the extra height when the window grows, while the
    // settings row keeps its own.
    layout->addWidget(m_editor, 1);

    auto *settingsRow = new QHBoxLayout;
    m_autosaveLabel = new QLabel(central);
    m_autosaveBox = new ZuPluralHandlingSpinBox(central);
    // The range must be set before the value: a QSpinBox starts with 0 to 99, so a stored 120
    // would be cut to 99 if the next line came first.
    m_autosaveBox->setRange(0, MaximumAutosaveMinutes);
    // A stored number outside the range is brought to its nearest end, so 500 becomes 120. Text
    // that is not a number converts to 0, which means no autosave.
    m_autosaveBox->setValue(QSettings().value(AutosaveKey, DefaultAutosaveMinutes).toInt());
    m_autosaveBox->setSuffix(zuLocalizedPlural(" minute", " minutes"));
    // Makes the label's accelerator move the focus to the spin box.
    m_autosaveLabel->setBuddy(m_autosaveBox);
    // Connected only after the stored value is in place. Otherwise setValue() would call
    // updateAutosave() here, while the session and the status label it uses do not exist yet.
    connect(m_autosaveBox, &QSpinBox::valueChanged, this, [this](int minutes) {
        updateAutosave(minutes);
        QSettings().setValue(AutosaveKey, minutes);
    });
    m_clearButton = new QPushButton(central);
    connect(m_clearButton, &QPushButton::clicked, this, &MainWindow::clearText);
    settingsRow->addWidget(m_autosaveLabel);
    settingsRow->addWidget(m_autosaveBox);
    settingsRow->addStretch(1);
    settingsRow->addWidget(m_clearButton);
    layout->addLayout(settingsRow);

    setCentralWidget(central);
}

// Permanent widgets sit at the right end and are not covered by temporary messages, so the three
// states stay readable while a note is shown. Their order from left to right is matches, spelling,
// autosave.
void MainWindow::createStatusBar()
{
    m_matchStatus = new QLabel(this);
    m_matchStatus->setObjectName(QStringLiteral("match_status"));
    // Stays out of sight until showMatchCount() has a total above zero to report.
    m_matchStatus->hide();
    statusBar()->addPermanentWidget(m_matchStatus);
    m_spellingStatus = new QLabel(this);
    m_autosaveStatus = new QLabel(this);
    statusBar()->addPermanentWidget(m_spellingStatus);
    statusBar()->addPermanentWidget(m_autosaveStatus);
}

// Deleting an action also takes it out of its group and its menu, so the old entries need no
// separate removal and repeated calls leave no duplicates.
void MainWindow::fillSpellingLanguageMenu()
{
    // One entry per installed dictionary, by the name the service gives it in the interface
    // language; refilled on a language switch.
    qDeleteAll(m_spellingLanguageGroup->actions());
    // The map leads from display name to language code, and a QMap is ordered by key, so the
    // entries appear sorted by name. The code becomes the action's data, used for marking the
    // current entry and for the user's choice.
    const QMap<QString, QString> dictionaries = Quillet::Speller().availableDictionaries();
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        QAction *action = m_spellingLanguageGroup->addAction(it.key());
        action->setCheckable(true);
        action->setData(it.value());
    }
    m_spellingLanguageMenu->addActions(m_spellingLanguageGroup->actions());
    m_spellingLanguageMenu->setEnabled(!dictionaries.isEmpty());
    // The new actions all start unchecked, so the mark has to be set again after each refill.
    checkSpellingLanguage(m_editor->spellCheckingLanguage());
}

void MainWindow::checkSpellingLanguage(const QString &language)
{
    // An empty language means the service's default.
    const QString code = language.isEmpty() ? Quillet::Speller().defaultLanguage() : language;
    // The comparison is exact: if the current language is "de" and the only German dictionary has
    // the code "de_DE", no entry is marked.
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

// Turns the last reported numbers into one of four texts. With place 3, total 12 and counting
// finished it reads "3 of 12 matches"; with place 0, total 12 and counting unfinished it reads
// "12+ matches".
void MainWindow::showMatchCount()
{
    const auto [current, total, complete] = m_matchCount;
    // A total of zero hides the label, whether counting has finished or not, and old text left in
    // it does no harm because it is set again before the next show().
    if (total == 0) {
        m_matchStatus->hide();
        return;
    }
    QString text;
    // Place 0 means that no particular match is current, so only the total is given. In the texts
    // with a place the total is %1 and comes first, because the plural form depends on it: "1 of 1
    // match" but "1 of 3 matches".
    if (current > 0) {
        text = complete ? zuI18ncp("@info:status place of the match shown", "%2 of %1 match",
                                   "%2 of %1 matches", total, current)
                        : zuI18ncp("@info:status place of the match shown, still counting",
                                   "%2 of %1+ match", "%2 of %1+ matches", total, current);
    } else {
        text = complete
            ? zuI18ncp("@info:status", "%1 match", "%1 matches", total)
            : zuI18ncp("@info:status still counting", "%1+ match", "%1+ matches", total);
    }
    m_matchStatus->setText(text);
    m_matchStatus->show();
}

void MainWindow::updateTitle()
{
    // "[*]" is where Qt shows the modified mark.
    setWindowTitle(zuI18nc("@title:window document name, application name", "%1[*] - %2",
                           m_session->displayName(), zuI18nc("@title:window", "Parlo Editor")));
    // Comes after the title, since Qt expects the placeholder to be there when the window is
    // marked modified. The state is read from the document on each call, so no flag here can go
    // stale.
    setWindowModified(m_editor->document()->isModified());
}

void MainWindow::updateSpellingStatus(bool on)
{
    if (!on) {
        m_spellingStatus->setText(zuI18nc("@info:status", "Spell checking off"));
        return;
    }
    // Uses the same fallback as checkSpellingLanguage(), so the status bar names the language that
    // the menu marks.
    const QString language = m_editor->spellCheckingLanguage().isEmpty()
        ? Quillet::Speller().defaultLanguage()
        : m_editor->spellCheckingLanguage();
    m_spellingStatus->setText(zuI18nc("@info:status", "Spell checking on (%1)", language));
}

// Serves both a changed value and a changed language. retranslate() calls it with the current
// minutes just to rebuild the text, and the session then receives the same interval again.
void MainWindow::updateAutosave(int minutes)
{
    m_session->setAutosaveMinutes(minutes);
    m_autosaveStatus->setText(minutes == 0 ? zuI18nc("@info:status", "Autosave off")
                                           : zuI18ncp("@info:status", "Autosave every %1 minute",
                                                      "Autosave every %1 minutes", minutes));
}

// Switches the running window but saves nothing; only the menu's handler writes the choice to the
// settings, so a language from the command line lasts for the session. The texts change through
// the LanguageChange event: changeEvent() calls retranslate(), and event() labels the format
// actions afterwards.
void MainWindow::setLanguage(const QString &language)
{
    // Set before the event is delivered, because loadQtTranslation() and the language marks in
    // retranslate() read it. An empty language becomes an empty list below, which names no
    // language of its own.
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
    // The old catalogue is taken out first. If none can be loaded for the new language, the
    // translator stays uninstalled and Qt shows its built-in English texts instead of the previous
    // language.
    QCoreApplication::removeTranslator(m_qtTranslator);
    // For "de" this looks for qtbase_de in the folder where Qt keeps its translations.
    if (m_qtTranslator->load(QStringLiteral("qtbase_") + m_language,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(m_qtTranslator);
    }
}

// QSettings finds its store through the organisation and application names, so these must be set
// before the call, as main() does. The result is empty until a language has been chosen in the
// menu.
QString MainWindow::savedLanguage()
{
    return QSettings().value(LanguageKey).toString();
}

bool MainWindow::openFile(const QString &fileName)
{
    return m_session->open(fileName);
}

// Needs every menu, tool bar, action and label to exist, so the constructor calls it only after
// all the create functions. A text added to this window has to be set here too, or it would stay
// in the old language after a switch.
void MainWindow::retranslate()
{
    updateTitle();
    m_fileMenu->setTitle(zuI18nc("@title:menu", "&File"));
    m_editMenu->setTitle(zuI18nc("@title:menu", "&Edit"));
    m_textMenu->setTitle(zuI18nc("@title:menu", "Te&xt"));
    m_formatMenu->setTitle(zuI18nc("@title:menu", "F&ormat"));
    m_insertMenu->setTitle(zuI18nc("@title:menu", "&Insert"));
    m_toolsMenu->setTitle(zuI18nc("@title:menu", "&Tools"));
    m_spellingLanguageMenu->setTitle(zuI18nc("@title:menu", "Spell Checking &Language"));
    m_settingsMenu->setTitle(zuI18nc("@title:menu", "&Settings"));
    m_languageMenu->setTitle(zuI18nc("@title:menu", "&Language"));
    m_helpMenu->setTitle(zuI18nc("@title:menu", "&Help"));
    m_textToolBar->setWindowTitle(zuI18nc("@title:window", "Text Toolbar"));
    m_formatToolBar->setWindowTitle(zuI18nc("@title:window", "Format Toolbar"));
    m_paragraphToolBar->setWindowTitle(zuI18nc("@title:window", "Paragraph Toolbar"));
    m_newAction->setText(zuI18nc("@action:inmenu", "&New"));
    m_openAction->setText(zuI18nc("@action:inmenu", "&Open..."));
    m_saveAction->setText(zuI18nc("@action:inmenu", "&Save"));
    m_saveAsAction->setText(zuI18nc("@action:inmenu", "Save &As..."));
    m_exportAction->setText(zuI18nc("@action:inmenu", "&Export Clean HTML..."));
    m_quitAction->setText(zuI18nc("@action:inmenu", "&Quit"));
    m_undoAction->setText(zuI18nc("@action:inmenu", "&Undo"));
    m_redoAction->setText(zuI18nc("@action:inmenu", "Re&do"));
    m_cutAction->setText(zuI18nc("@action:inmenu", "Cu&t"));
    m_copyAction->setText(zuI18nc("@action:inmenu", "&Copy"));
    m_pasteAction->setText(zuI18nc("@action:inmenu", "&Paste"));
    m_selectAllAction->setText(zuI18nc("@action:inmenu", "Select &All"));
    m_aboutAction->setText(zuI18nc("@action:inmenu", "&About Parlo Editor"));
    m_checkSpellingAction->setText(zuI18nc("@action:inmenu", "Check &Spelling..."));
    m_autoSpellingAction->setText(zuI18nc("@action:inmenu", "&Automatic Spell Checking"));
    m_configureSpellingAction->setText(zuI18nc("@action:inmenu", "&Configure Spelling..."));
    m_speakAction->setText(zuI18nc("@action:inmenu", "Spea&k Text"));

    // Marks by code, not by position. A language outside the table, such as "fr" from the command
    // line, leaves all entries unmarked.
    for (QAction *action : m_languageGroup->actions()) {
        action->setChecked(action->data().toString() == m_language);
    }

    m_editor->setPlaceholderText(zuI18n("Type here. Format with the Text and Format menus or the "
                                        "tool bars; File saves as HTML or plain text."));
    // "Never" stands for the whole value, prefix and all: the label must read well before it.
    m_autosaveLabel->setText(zuI18nc("@label:spinbox", "&Autosave:"));
    m_autosaveBox->setPrefix(zuI18nc("@label:spinbox before a number of minutes", "every "));
    // Shown at the spin box's minimum, 0, in place of "every 0 minutes".
    m_autosaveBox->setSpecialValueText(zuI18nc("@item:inlistbox autosave", "Never"));
    m_clearButton->setText(zuI18nc("@action:button", "C&lear Text..."));
    m_clearButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    // The texts from here on contain current values, so they are rebuilt from the present state by
    // the functions that normally update them.
    updateAutosave(m_autosaveBox->value());
    updateSpellingStatus(m_editor->checkSpellingEnabled());
    showMatchCount();
    fillSpellingLanguageMenu();
}

// The table is built anew on each call, because its texts are translated at that moment; a static
// one would keep the first language. Actions not listed keep the widget's own text.
void MainWindow::labelFormatActionsForMenus()
{
    // The widget's texts for these have no accelerator, or no "..." where a dialog opens; in
    // this window's menus every entry has both. Tool buttons show the texts without either.
    const struct
    {
        const char *objectName;
        QString text;
    } labels[] = {
        {"format_text_superscript", zuI18nc("@action:inmenu", "Su&perscript")},
        {"format_text_subscript", zuI18nc("@action:inmenu", "Subsc&ript")},
        {"format_painter", zuI18nc("@action:inmenu", "&Format Painter")},
        {"direction_ltr", zuI18nc("@action:inmenu", "Left-&to-Right")},
        {"direction_rtl", zuI18nc("@action:inmenu", "Rig&ht-to-Left")},
        {"format_heading_level", zuI18nc("@title:menu", "Headin&g Level")},
        {"format_list_style", zuI18nc("@title:menu", "List St&yle")},
        {"format_list_indent_more", zuI18nc("@action:inmenu", "&Increase Indent")},
        {"format_list_indent_less", zuI18nc("@action:inmenu", "&Decrease Indent")},
        {"action_to_plain_text", zuI18nc("@action:inmenu", "To &Plain Text")},
        {"manage_link", zuI18nc("@action:inmenu", "&Link...")},
        {"insert_horizontal_rule", zuI18nc("@action:inmenu", "Insert &Rule Line")},
    };
    for (const auto &label : labels) {
        if (QAction *action = formatAction(label.objectName)) {
            action->setText(label.text);
        }
    }
}

bool MainWindow::event(QEvent *event)
{
    // The widget retranslates its actions when the event reaches it, after this window's own
    // changeEvent(): label them once every child has had it.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::LanguageChange) {
        labelFormatActionsForMenus();
    }
    return handled;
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

// A false answer from maybeSave() keeps the window open with its text. The Quit action and close()
// calls from code also arrive here, so none of them needs its own question.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_session->maybeSave()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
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
    // Only the explicit Clear button goes on; any other answer leaves the text as it is.
    if (answer == ZuMessageBox::PrimaryAction) {
        // As the editor's own Clear: one undo step, and what is typed next is plain. The editor's
        // clear() drops the undo history and keeps the format of a link at the start.
        QTextCursor c(m_editor->document());
        // Removing the text through a cursor is an ordinary edit of the document, so Undo can
        // bring it back and textChanged follows, which disables the find and replace actions.
        c.beginEditBlock();
        c.select(QTextCursor::Document);
        c.removeSelectedText();
        c.endEditBlock();
    }
}

// The text is put together at each call, so it appears in the language in use at that moment.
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
