// SPDX-License-Identifier: MIT
#ifndef PARLO_EDITOR_MAINWINDOW_H
#define PARLO_EDITOR_MAINWINDOW_H

#include <QMainWindow>

class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QTranslator;
class ZuPluralHandlingSpinBox;
class ZuTextEdit;

/**
 * The demo's window: a ZuTextEdit, a settings row and the menus. The editor does find and
 * replace, spell checking and speech itself (through its shortcuts and context menu); the
 * menus here only give the same operations a place in the menu bar. Every visible text of its
 * own is set in retranslate(), which a language switch calls again.
 */
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    /** Switches the user interface to @p language ("en", "de", "pl"). */
    void setLanguage(const QString &language);
    QString language() const { return m_language; }

    /** Loads a UTF-8 text file into the editor; says so in a message box when it cannot. */
    bool openFile(const QString &fileName);

    ZuTextEdit *editor() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createCentralArea();
    void retranslate();
    void loadQtTranslation();
    void fillSpellingLanguageMenu();
    void checkSpellingLanguage(const QString &language);
    void updateEditActions();
    void updateAutosaveStatus(int minutes);

    void clearText();
    void showAbout();

    QString m_language;
    QTranslator *m_qtTranslator = nullptr;
    class Editor;
    Editor *m_editor = nullptr;
    QLabel *m_autosaveLabel = nullptr;
    ZuPluralHandlingSpinBox *m_autosaveBox = nullptr;
    QPushButton *m_clearButton = nullptr;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_spellingLanguageMenu = nullptr;
    QMenu *m_settingsMenu = nullptr;
    QMenu *m_languageMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QActionGroup *m_languageGroup = nullptr;
    QAction *m_findAction = nullptr;
    QAction *m_findNextAction = nullptr;
    QAction *m_findPrevAction = nullptr;
    QAction *m_replaceAction = nullptr;
    QAction *m_checkSpellingAction = nullptr;
    QAction *m_autoSpellingAction = nullptr;
    QAction *m_configureSpellingAction = nullptr;
    QActionGroup *m_spellingLanguageGroup = nullptr;
};

#endif
