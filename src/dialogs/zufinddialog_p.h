// SPDX-License-Identifier: MIT
#ifndef ZUFINDDIALOG_P_H
#define ZUFINDDIALOG_P_H

#include "zufinddialog.h"

#include <zufind.h>

#include <QAction>
#include <QString>
#include <QStringList>

// Holds the state and widgets behind the find dialog, shared with the replace dialog, which
// extends the same private object. init() fills the widget pointers, the slot methods react to
// user input, and the retranslate methods can run repeatedly over the same widgets. Menus and the
// extension widget stay null until first needed, so code using them must check.
class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class ZuHistoryComboBox;

class ZuFindDialogPrivate
{
public:
    explicit ZuFindDialogPrivate(ZuFindDialog *q)
        : q_ptr(q)
    { }
    // Virtual because the dialog deletes the object through a pointer to this base, even when it
    // is the replace dialog's larger one.
    virtual ~ZuFindDialogPrivate();

    void init(bool replaceDialog, const QStringList &findStrings, bool hasSelection);
    QGroupBox *createFindGroup();
    QGroupBox *createReplaceGroup();
    QGroupBox *createOptionsGroup();
    QDialogButtonBox *createButtonBox();
    void setStartingStates(bool hasSelection);
    void connectWidgets();
    void setTabOrder();

    // Sets every text; the constructor and a language switch both use it.
    void retranslateUi();
    void retranslateFindGroup();
    void retranslateReplaceGroup();
    void retranslateOptionsGroup();
    void retranslateOkButton();
    void retranslatePatternsMenu();

    void slotOk();
    void slotReject();
    void slotSelectedTextToggled(bool checked);
    void showPatterns();
    void showPlaceholders();
    void updatePlaceholdersMenu();

    QWidget *ensureFindExtension();

    ZuFindDialog *const q_ptr;
    bool initialShowDone = false;
    // Starts with each find option available; callers withdraw what they do not support. These
    // bits say what may be checked, not what is checked.
    long availableOptions = ZuFind::WholeWordsOnly | ZuFind::FromCursor | ZuFind::SelectedText
        | ZuFind::CaseSensitive | ZuFind::FindBackwards | ZuFind::RegularExpression;
    // The constructor's history, held until the find dialog's showEvent() applies and clears it.
    QStringList findStrings;
    // Text from setPattern() waiting for the first show; the current pattern is read from
    // findCombo instead.
    QString pattern;
    QWidget *findExtension = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QGroupBox *findGroup = nullptr;
    ZuHistoryComboBox *findCombo = nullptr;
    QCheckBox *regExpCheck = nullptr;
    QPushButton *regExpButton = nullptr;
    QGridLayout *findLayout = nullptr;
    QCheckBox *wholeWordsCheck = nullptr;
    QCheckBox *fromCursorCheck = nullptr;
    QCheckBox *selectedTextCheck = nullptr;
    QCheckBox *caseSensitiveCheck = nullptr;
    QCheckBox *findBackwardsCheck = nullptr;
    // Built once by showPatterns(); its action order must match regExpEntries().
    QMenu *patternsMenu = nullptr;
    QGroupBox *replaceGroup = nullptr;
    ZuHistoryComboBox *replaceCombo = nullptr;
    QCheckBox *placeholdersCheck = nullptr;
    QPushButton *placeholderButton = nullptr;
    QGridLayout *replaceLayout = nullptr;
    QCheckBox *promptOnReplaceCheck = nullptr;
    QMenu *placeholdersMenu = nullptr;
    QLabel *findLabel = nullptr;
    QLabel *replaceLabel = nullptr;
    QGroupBox *optionsGroup = nullptr;
    bool forReplace = false;
    // The replace dialog leaves its title to the caller.
    bool ownsWindowTitle = false;
    Q_DECLARE_PUBLIC(ZuFindDialog)
};

// An entry of the placeholder menu: the back-reference it inserts.
class PlaceHolderAction : public QAction
{
public:
    PlaceHolderAction(const QString &text, int captureNumber, QObject *parent)
        : QAction(text, parent)
        , captureNumber(captureNumber)
    { }
    ~PlaceHolderAction() override;

    // 0 stands for the complete match, 1 and up for the captures.
    int captureNumber;
};

#endif
