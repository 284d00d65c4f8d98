// SPDX-License-Identifier: MIT
#ifndef PARLO_EDITOR_MAINWINDOW_H
#define PARLO_EDITOR_MAINWINDOW_H

#include <QMainWindow>

class DocumentSession;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QTranslator;
class ZuPluralHandlingSpinBox;
class ZuRichTextWidget;

/**
 * The demo's window: a small word processor on a ZuRichTextWidget. Its formatting menus and
 * tool bars are the widget's own actions (createActions()), found by their object names; the
 * editor does find and replace, spell checking and speech itself, and the menus give those a
 * place in the menu bar. The file, its modified state and autosave are the DocumentSession's.
 * Every visible text of the window's own is set in retranslate(), which a language switch calls
 * again.
 */
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    /** Switches the user interface to @p language ("en", "de", "pl"). */
    void setLanguage(const QString &language);
    QString language() const { return m_language; }
    /** The interface language the user last chose in the menu; empty when never. */
    static QString savedLanguage();

    /** Loads an HTML or text file into the editor; says so in a message box when it cannot. */
    bool openFile(const QString &fileName);

    ZuRichTextWidget *editor() const;
    DocumentSession *session() const { return m_session; }

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    /** Asks before unsaved changes are lost; the window stays open when the user cancels. */
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createFileActions();
    void createEditActions();
    void createToolsActions();
    void createMenus();
    void createFormatMenus();
    void createToolBars();
    void createCentralArea();
    void createStatusBar();
    void retranslate();
    void loadQtTranslation();
    void fillSpellingLanguageMenu();
    void checkSpellingLanguage(const QString &language);
    void updateEditActions();
    void updateTitle();
    void showMatchCount();
    void updateSpellingStatus(bool on);
    void updateAutosave(int minutes);
    QAction *formatAction(const char *objectName) const;
    void labelFormatActionsForMenus();

    void clearText();
    void showAbout();

    QString m_language;
    QTranslator *m_qtTranslator = nullptr;
    class Editor;
    Editor *m_editor = nullptr;
    DocumentSession *m_session = nullptr;
    QList<QAction *> m_formatActions;
    QLabel *m_autosaveLabel = nullptr;
    ZuPluralHandlingSpinBox *m_autosaveBox = nullptr;
    QPushButton *m_clearButton = nullptr;
    QLabel *m_spellingStatus = nullptr;
    QLabel *m_autosaveStatus = nullptr;
    QLabel *m_matchStatus = nullptr;
    // The last place of the editor's search, shown as "3 of 27 matches".
    struct MatchCount
    {
        int current = 0;
        int total = 0;
        bool complete = true;
    } m_matchCount;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_textMenu = nullptr;
    QMenu *m_formatMenu = nullptr;
    QMenu *m_insertMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_spellingLanguageMenu = nullptr;
    QMenu *m_settingsMenu = nullptr;
    QMenu *m_languageMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QToolBar *m_textToolBar = nullptr;
    QToolBar *m_formatToolBar = nullptr;
    QToolBar *m_paragraphToolBar = nullptr;

    QAction *m_newAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_exportAction = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_cutAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_selectAllAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QActionGroup *m_languageGroup = nullptr;
    QAction *m_findAction = nullptr;
    QAction *m_findNextAction = nullptr;
    QAction *m_findPrevAction = nullptr;
    QAction *m_replaceAction = nullptr;
    QAction *m_checkSpellingAction = nullptr;
    QAction *m_autoSpellingAction = nullptr;
    QAction *m_configureSpellingAction = nullptr;
    QAction *m_speakAction = nullptr;
    QActionGroup *m_spellingLanguageGroup = nullptr;
};

#endif
