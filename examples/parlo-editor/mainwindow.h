#ifndef PARLO_EDITOR_MAINWINDOW_H
#define PARLO_EDITOR_MAINWINDOW_H

#include <QMainWindow>

class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class ZuPluralHandlingSpinBox;

/**
 * The demo's window: an editing area, a settings row and the menus. Each part is built by its
 * own function and every visible text is set in retranslate(), so that a language switch (and
 * each widget added later) only needs to add its texts there.
 */
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    /** Switches the user interface to @p language ("en", "de", "pl"). */
    void setLanguage(const QString &language);
    QString language() const { return m_language; }

    QTextEdit *editor() const { return m_editor; }

private:
    void createActions();
    void createMenus();
    void createCentralArea();
    void retranslate();
    void updateAutosaveStatus(int minutes);

    void clearText();
    void showAbout();

    QString m_language;
    QTextEdit *m_editor = nullptr;
    QLabel *m_autosaveLabel = nullptr;
    ZuPluralHandlingSpinBox *m_autosaveBox = nullptr;
    QPushButton *m_clearButton = nullptr;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_settingsMenu = nullptr;
    QMenu *m_languageMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QActionGroup *m_languageGroup = nullptr;
};

#endif
