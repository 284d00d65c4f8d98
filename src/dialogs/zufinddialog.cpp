// SPDX-License-Identifier: MIT
#include "zufinddialog.h"
#include "zufinddialog_p.h"

#include <zudialogbuttonbox_p.h>
#include <zuguiitem.h>
#include <zuhistorycombobox.h>
#include <zulocalizedstring.h>
#include <zumessagebox.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

#include <iterator>

// Builds a find dialog, keeps its option boxes consistent and checks the pattern before telling
// the caller to search. Both constructors go through init(), which creates the widgets, settles
// their states, connects them and then sets the texts; setOptions() follows because it needs the
// boxes. availableOptions is shared state: the availability setters change it and setOptions()
// masks with it, while options() reads the boxes themselves. The constructor's history waits in
// the private object until showEvent() puts it in the field. The OK button leads to slotOk(),
// which records an accepted pattern and emits okClicked().
ZuFindDialogPrivate::~ZuFindDialogPrivate() = default;

PlaceHolderAction::~PlaceHolderAction() = default;

namespace {
// Enough recent patterns to find an earlier search again, few enough to scan the list at a glance.
constexpr int historySize = 10;

// Gives the find and replace fields the same limits, so a change to historySize affects both. The
// combo belongs to the group box passed as parent and is deleted with it.
ZuHistoryComboBox *createHistoryCombo(QWidget *parent)
{
    auto *combo = new ZuHistoryComboBox(parent);
    combo->setMaxCount(historySize);
    combo->setDuplicatesEnabled(false);
    return combo;
}
} // namespace

// The steps depend on each other: forReplace is read by setStartingStates() and
// retranslateOkButton(), and both need the widgets to exist already. Meant to run once, from a
// constructor; a second run would build a second set of widgets.
void ZuFindDialogPrivate::init(bool replaceDialog, const QStringList &initialHistory,
                               bool hasSelection)
{
    Q_Q(ZuFindDialog);
    forReplace = replaceDialog;
    auto *topLayout = new QVBoxLayout(q);
    topLayout->addWidget(createFindGroup());
    topLayout->addWidget(createReplaceGroup());
    topLayout->addWidget(createOptionsGroup());
    topLayout->addWidget(createButtonBox());
    setStartingStates(hasSelection);
    connectWidgets();
    setTabOrder();
    retranslateUi();

    // Merely stored here. showEvent() moves it into the combo, so a pattern set in the meantime
    // can still take precedence.
    findStrings = initialHistory;
    findCombo->setFocus(Qt::OtherFocusReason);
}

QGroupBox *ZuFindDialogPrivate::createFindGroup()
{
    Q_Q(ZuFindDialog);
    findGroup = new QGroupBox(q);
    findLayout = new QGridLayout(findGroup);
    findLabel = new QLabel(findGroup);
    findCombo = createHistoryCombo(findGroup);
    // The buddy lets the mnemonic in the label's text, the T of "&Text to find:", move the focus
    // to the combo.
    findLabel->setBuddy(findCombo);
    regExpCheck = new QCheckBox(findGroup);
    regExpButton = new QPushButton(findGroup);
    findLayout->addWidget(findLabel, 0, 0);
    // The combo spans both columns. Rows 0 to 2 are used in this grid, and ensureFindExtension()
    // relies on row 3 staying free.
    findLayout->addWidget(findCombo, 1, 0, 1, 2);
    findLayout->addWidget(regExpCheck, 2, 0);
    findLayout->addWidget(regExpButton, 2, 1);
    return findGroup;
}

QGroupBox *ZuFindDialogPrivate::createReplaceGroup()
{
    Q_Q(ZuFindDialog);
    replaceGroup = new QGroupBox(q);
    replaceLayout = new QGridLayout(replaceGroup);
    replaceLabel = new QLabel(replaceGroup);
    replaceCombo = createHistoryCombo(replaceGroup);
    replaceLabel->setBuddy(replaceCombo);
    placeholdersCheck = new QCheckBox(replaceGroup);
    placeholderButton = new QPushButton(replaceGroup);
    replaceLayout->addWidget(replaceLabel, 0, 0);
    replaceLayout->addWidget(replaceCombo, 1, 0, 1, 2);
    replaceLayout->addWidget(placeholdersCheck, 2, 0);
    replaceLayout->addWidget(placeholderButton, 2, 1);
    return replaceGroup;
}

QGroupBox *ZuFindDialogPrivate::createOptionsGroup()
{
    Q_Q(ZuFindDialog);
    optionsGroup = new QGroupBox(q);
    auto *optionsLayout = new QGridLayout(optionsGroup);
    caseSensitiveCheck = new QCheckBox(optionsGroup);
    wholeWordsCheck = new QCheckBox(optionsGroup);
    fromCursorCheck = new QCheckBox(optionsGroup);
    findBackwardsCheck = new QCheckBox(optionsGroup);
    selectedTextCheck = new QCheckBox(optionsGroup);
    promptOnReplaceCheck = new QCheckBox(optionsGroup);
    optionsLayout->addWidget(caseSensitiveCheck, 0, 0);
    optionsLayout->addWidget(wholeWordsCheck, 1, 0);
    optionsLayout->addWidget(fromCursorCheck, 2, 0);
    optionsLayout->addWidget(findBackwardsCheck, 0, 1);
    optionsLayout->addWidget(selectedTextCheck, 1, 1);
    optionsLayout->addWidget(promptOnReplaceCheck, 2, 1);
    return optionsGroup;
}

QDialogButtonBox *ZuFindDialogPrivate::createButtonBox()
{
    Q_Q(ZuFindDialog);
    auto *box = new ZuDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Close, q);
    // The callback reads buttonBox, which is still null at this point, so it must not run before
    // the assignment below.
    box->setRetranslate([this] { retranslateOkButton(); });
    buttonBox = box;
    return buttonBox;
}

// Runs before anything is connected, so the states settle without signals.
void ZuFindDialogPrivate::setStartingStates(bool hasSelection)
{
    Q_Q(ZuFindDialog);
    // The two helper buttons start disabled because their check boxes start unchecked; the
    // toggled() connections keep each pair in step afterwards.
    regExpButton->setEnabled(false);
    placeholderButton->setEnabled(false);
    q->setHasSelection(hasSelection);
    selectedTextCheck->setChecked(hasSelection);
    // Called by hand, since toggled() is not connected yet. With a selection, "From cursor" ends
    // up unchecked and disabled; without one it is enabled, because availableOptions starts with
    // its bit set.
    slotSelectedTextToggled(hasSelection);
    promptOnReplaceCheck->setChecked(true);
    // The replacement widgets are hidden rather than left out, so the connection, tab order and
    // translation steps can use them in both modes without null checks.
    if (!forReplace) {
        promptOnReplaceCheck->hide();
        replaceGroup->hide();
    }
    // editTextChanged() reports later changes only, so the button's first state has to be taken
    // from the current text here.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!findCombo->currentText().isEmpty());
}

void ZuFindDialogPrivate::connectWidgets()
{
    Q_Q(ZuFindDialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, q, [this] { slotOk(); });
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, q, [this] { slotReject(); });
    // Connected before the optionsChanged() loop below, so this rule has been applied when
    // listeners hear of the change. Checking "Selected text" while "From cursor" is checked emits
    // optionsChanged() twice: first from the box that the rule unchecks, then from the clicked
    // one.
    QObject::connect(selectedTextCheck, &QCheckBox::toggled, q,
                     [this](bool checked) { slotSelectedTextToggled(checked); });
    QObject::connect(regExpCheck, &QCheckBox::toggled, regExpButton, &QWidget::setEnabled);
    QObject::connect(placeholdersCheck, &QCheckBox::toggled, placeholderButton,
                     &QWidget::setEnabled);
    QObject::connect(regExpButton, &QPushButton::clicked, q, [this] { showPatterns(); });
    QObject::connect(placeholderButton, &QPushButton::clicked, q, [this] { showPlaceholders(); });
    QObject::connect(findCombo, &QComboBox::editTextChanged, q, [this](const QString &text) {
        buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
    });
    const QCheckBox *optionBoxes[] = {regExpCheck,       placeholdersCheck,   caseSensitiveCheck,
                                      wholeWordsCheck,   fromCursorCheck,     findBackwardsCheck,
                                      selectedTextCheck, promptOnReplaceCheck};
    for (const QCheckBox *box : optionBoxes) {
        QObject::connect(box, &QCheckBox::toggled, q, &ZuFindDialog::optionsChanged);
    }
}

void ZuFindDialogPrivate::setTabOrder()
{
    // Goes down the left column of options and then the right one, matching the grid in
    // createOptionsGroup(). The link from regExpButton to replaceCombo is the place where
    // showEvent() later splices in the extension's controls.
    QWidget *const tabOrder[] = {findCombo,          regExpCheck,       regExpButton,
                                 replaceCombo,       placeholdersCheck, placeholderButton,
                                 caseSensitiveCheck, wholeWordsCheck,   fromCursorCheck,
                                 findBackwardsCheck, selectedTextCheck, promptOnReplaceCheck};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        // Qualified because this class's own setTabOrder() hides nothing useful here: the static
        // QWidget function links one pair, so twelve widgets need eleven calls.
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

void ZuFindDialogPrivate::retranslateUi()
{
    Q_Q(ZuFindDialog);
    // The title is rewritten at each language switch, so a title that the caller gave to a plain
    // find dialog is replaced then.
    if (ownsWindowTitle) {
        q->setWindowTitle(zuI18n("Find Text"));
    }
    retranslateFindGroup();
    retranslateReplaceGroup();
    retranslateOptionsGroup();
    retranslateOkButton();
    // The placeholder menu needs no step here, because updatePlaceholdersMenu() creates its
    // entries with fresh texts each time it opens.
    retranslatePatternsMenu();
}

// The letters after the ampersands are keyboard shortcuts shared by the whole dialog, here T, X
// and E. A new text in any group needs a letter not yet taken, or the key would become ambiguous
// and only move the focus between the candidates.
void ZuFindDialogPrivate::retranslateFindGroup()
{
    findGroup->setTitle(zuI18nc("@title:group", "Find"));
    findLabel->setText(zuI18n("&Text to find:"));
    regExpCheck->setText(zuI18n("Regular e&xpression"));
    regExpButton->setText(zuI18n("&Edit..."));
    findCombo->setWhatsThis(
        zuI18n("Enter a pattern to search for, or select a previous pattern from the list."));
    regExpCheck->setWhatsThis(zuI18n("If enabled, search for a regular expression."));
    regExpButton->setWhatsThis(
        zuI18n("Click here to edit your regular expression using a graphical editor."));
}

void ZuFindDialogPrivate::retranslateReplaceGroup()
{
    replaceGroup->setTitle(zuI18n("Replace With"));
    replaceLabel->setText(zuI18n("Replace&ment text:"));
    placeholdersCheck->setText(zuI18n("Use p&laceholders"));
    placeholderButton->setText(zuI18n("Insert Place&holder"));
    replaceCombo->setWhatsThis(
        zuI18n("Enter a replacement string, or select a previous one from the list."));
    // The backslashes are doubled for C++: the user sees \N for the capture and \\N for the
    // literal form. The text is rich text, so its tags must stay balanced.
    placeholdersCheck->setWhatsThis(zuI18n(
        "<qt>If enabled, any occurrence of <code><b>\\N</b></code>, where "
        "<code><b>N</b></code> is an integer number, will be replaced with the corresponding "
        "capture (\"parenthesized substring\") from the pattern.<p>To include (a literal "
        "<code><b>\\N</b></code> in your replacement, put an extra backslash in front of it, "
        "like <code><b>\\\\N</b></code>.</p></qt>"));
    placeholderButton->setWhatsThis(zuI18n("Click for a menu of available captures."));
}

void ZuFindDialogPrivate::retranslateOptionsGroup()
{
    optionsGroup->setTitle(zuI18n("Options"));
    caseSensitiveCheck->setText(zuI18n("C&ase sensitive"));
    wholeWordsCheck->setText(zuI18n("&Whole words only"));
    fromCursorCheck->setText(zuI18n("From c&ursor"));
    findBackwardsCheck->setText(zuI18n("Find &backwards"));
    selectedTextCheck->setText(zuI18n("&Selected text"));
    promptOnReplaceCheck->setText(zuI18n("&Prompt on replace"));
    caseSensitiveCheck->setWhatsThis(
        zuI18n("Perform a case sensitive search: entering the pattern 'Joe' will not match "
               "'joe' or 'JOE', only 'Joe'."));
    wholeWordsCheck->setWhatsThis(
        zuI18n("Require word boundaries in both ends of a match to succeed."));
    fromCursorCheck->setWhatsThis(
        zuI18n("Start searching at the current cursor location rather than at the top."));
    findBackwardsCheck->setWhatsThis(zuI18n("Search backwards."));
    selectedTextCheck->setWhatsThis(zuI18n("Only search within the current selection."));
    promptOnReplaceCheck->setWhatsThis(zuI18n("Ask before replacing each match found."));
}

// Chooses the caption and help by forReplace, which init() sets before the first call. It works on
// the box's standard OK button, so the button keeps its accepting role under either caption.
void ZuFindDialogPrivate::retranslateOkButton()
{
    QPushButton *okButton = buttonBox->button(QDialogButtonBox::Ok);
    if (forReplace) {
        ZuGuiItem::assign(okButton,
                          ZuGuiItem(zuI18n("&Replace"), QString(), zuI18n("Start replace"),
                                    zuI18n("<qt>If you press the <b>Replace</b> button, the text "
                                           "you entered above is searched for within the "
                                           "document and any occurrence is replaced with the "
                                           "replacement text.</qt>")));
    } else {
        ZuGuiItem::assign(okButton,
                          ZuGuiItem(zuI18n("&Find"), QStringLiteral("edit-find"),
                                    zuI18n("Start searching"),
                                    zuI18n("<qt>If you press the <b>Find</b> button, the text "
                                           "you entered above is searched for within the "
                                           "document.</qt>")));
    }
}

// Keeps "Selected text" and "From cursor" from being combined by the user. Unchecking the former
// makes the latter usable again if the caller supports it, but does not restore an earlier check
// mark.
void ZuFindDialogPrivate::slotSelectedTextToggled(bool checked)
{
    if (checked) {
        fromCursorCheck->setChecked(false);
    }
    fromCursorCheck->setEnabled(!checked && (availableOptions & ZuFind::FromCursor));
}

void ZuFindDialogPrivate::slotOk()
{
    Q_Q(ZuFindDialog);
    const QString text = findCombo->currentText();
    // The OK button is disabled for an empty field, but this check keeps the rule even if
    // accepted() arrives some other way.
    if (text.isEmpty()) {
        ZuMessageBox::error(q, zuI18n("You must enter some text to search for."), QString(),
                            ZuMessageBox::Notify);
        return;
    }
    // Syntax matters only when the text is to be used as an expression: "(" is refused with the
    // box checked and accepted as plain text without it. A refused pattern leaves the dialog open
    // and does not enter the history.
    if (regExpCheck->isChecked()) {
        const QRegularExpression regExp(text, QRegularExpression::UseUnicodePropertiesOption);
        if (!regExp.isValid()) {
            ZuMessageBox::error(q, zuI18n("Invalid PCRE pattern syntax."), QString(),
                                ZuMessageBox::Notify);
            return;
        }
    }
    findCombo->addToHistory(text);
    // A modal dialog is closed before okClicked() goes out, so a handler finds it already hidden.
    // A non-modal one stays open and can emit okClicked() again for the next search.
    if (q->windowModality() != Qt::NonModal) {
        q->accept();
    }
    Q_EMIT q->okClicked();
}

// Signals first and closes afterwards, so a handler of cancelClicked() still finds the dialog
// open. Calling reject() directly closes it without that signal.
void ZuFindDialogPrivate::slotReject()
{
    Q_Q(ZuFindDialog);
    Q_EMIT q->cancelClicked();
    q->reject();
}

// Creates the widget once and returns the same one on later calls. It takes row 3 across both
// columns, below the check box and button; until it is requested the pointer stays null, which
// showEvent() uses as its test.
QWidget *ZuFindDialogPrivate::ensureFindExtension()
{
    if (!findExtension) {
        findExtension = new QWidget(findGroup);
        findLayout->addWidget(findExtension, 3, 0, 1, 2);
    }
    return findExtension;
}

namespace {
// One row of the menu table: the label is kept untranslated so it can be resolved again after a
// language switch. The adjustment counts from the cursor position after insertion, so 0 leaves it
// behind the text and -1 moves it one character back.
struct RegExpEntry
{
    ZuLocalizedString description;
    const char *regExp;
    int cursorAdjustment;
};

// The building blocks of the regular-expression menu, in menu order. Backslashes are real ones;
// the inserted texts are never translated.
QList<RegExpEntry> regExpEntries()
{
    return {
        {zuLocalized("Any Character"), ".", 0},
        {zuLocalized("Start of Line"), "^", 0},
        {zuLocalized("End of Line"), "$", 0},
        {zuLocalized("Set of Characters"), "[]", -1},
        {zuLocalized("Repeats, Zero or More Times"), "*", 0},
        {zuLocalized("Repeats, One or More Times"), "+", 0},
        {zuLocalized("Optional"), "?", 0},
        {zuLocalized("Escape"), "\\", 0},
        {zuLocalized("TAB"), "\\t", 0},
        {zuLocalized("Newline"), "\\n", 0},
        {zuLocalized("Carriage Return"), "\\r", 0},
        {zuLocalized("White Space"), "\\s", 0},
        {zuLocalized("Digit"), "\\d", 0},
    };
}
} // namespace

// Before the menu is first opened there is nothing to update; showPatterns() will build it in the
// language current then. Afterwards the existing actions are relabelled, so their insertion data
// stays untouched.
void ZuFindDialogPrivate::retranslatePatternsMenu()
{
    if (!patternsMenu) {
        return;
    }
    const QList<RegExpEntry> entries = regExpEntries();
    const QList<QAction *> actions = patternsMenu->actions();
    // Actions and entries are matched by position alone, which works because showPatterns() adds
    // them in table order. An extra action placed among them would shift the labels.
    for (int i = 0; i < actions.size() && i < entries.size(); ++i) {
        actions.at(i)->setText(entries.at(i).description.toString());
    }
}

// Builds the menu on first use, keeps it for later openings, and applies the chosen entry to the
// find field.
void ZuFindDialogPrivate::showPatterns()
{
    Q_Q(ZuFindDialog);
    // A menu entry: the building block it inserts and where the cursor goes after inserting it.
    class RegExpAction : public QAction
    {
    public:
        RegExpAction(const QString &text, const QString &regExp, int cursorAdjustment,
                     QObject *parent)
            : QAction(text, parent)
            , regExp(regExp)
            , cursorAdjustment(cursorAdjustment)
        { }
        ~RegExpAction() override = default;

        QString regExp;
        int cursorAdjustment;
    };

    if (!patternsMenu) {
        patternsMenu = new QMenu(q);
        const QList<RegExpEntry> entries = regExpEntries();
        for (const RegExpEntry &entry : entries) {
            patternsMenu->addAction(new RegExpAction(entry.description.toString(),
                                                     QLatin1String(entry.regExp),
                                                     entry.cursorAdjustment, patternsMenu));
        }
    }

    // Opens the menu at the button's lower left corner, overlapping its last pixel row: for a
    // height of 30 the y offset is 29.
    const QPoint pos = regExpButton->mapToGlobal(QPoint(0, regExpButton->height() - 1));
    // exec() blocks until the menu closes and returns null when nothing was chosen; the cast
    // passes that null on.
    auto *action = dynamic_cast<RegExpAction *>(patternsMenu->exec(pos));
    if (!action) {
        return;
    }
    QLineEdit *edit = findCombo->lineEdit();
    edit->insert(action->regExp);
    // insert() replaces any selection and leaves the cursor behind the new text. Choosing "[]" at
    // the end of "abc" gives "abc[]" with the cursor at 5, and the adjustment of -1 moves it to 4,
    // between the brackets.
    edit->setCursorPosition(edit->cursorPosition() + action->cursorAdjustment);
}

void ZuFindDialogPrivate::showPlaceholders()
{
    Q_Q(ZuFindDialog);
    // Created and connected once, since another connection would refill the menu twice per
    // opening. The menu starts empty and is filled from aboutToShow(), which exec() triggers
    // before displaying it.
    if (!placeholdersMenu) {
        placeholdersMenu = new QMenu(q);
        QObject::connect(placeholdersMenu, &QMenu::aboutToShow, q,
                         [this] { updatePlaceholdersMenu(); });
    }

    const QPoint pos = placeholderButton->mapToGlobal(QPoint(0, placeholderButton->height() - 1));
    auto *action = dynamic_cast<PlaceHolderAction *>(placeholdersMenu->exec(pos));
    if (!action) {
        return;
    }
    // The doubled backslash is one character in the result, so capture 2 inserts \2 and the
    // complete match inserts \0.
    replaceCombo->lineEdit()->insert(QStringLiteral("\\%1").arg(action->captureNumber));
}

// Rebuilt at each opening because the captures depend on the pattern typed so far. For "(a)(b)"
// the count is 2, giving the complete match and captures 1 and 2; with a count of 0 or -1 the loop
// adds nothing.
void ZuFindDialogPrivate::updatePlaceholdersMenu()
{
    // Deletes the entries of the previous opening, which the menu owns. The action chosen then is
    // no longer in use, as showPlaceholders() has finished with it.
    placeholdersMenu->clear();
    placeholdersMenu->addAction(
        new PlaceHolderAction(zuI18n("Complete Match"), 0, placeholdersMenu));
    // Counted whether or not "Regular expression" is checked; an invalid pattern counts -1.
    const QRegularExpression regExp(findCombo->currentText(),
                                    QRegularExpression::UseUnicodePropertiesOption);
    const int captures = regExp.captureCount();
    for (int i = 1; i <= captures; ++i) {
        placeholdersMenu->addAction(
            new PlaceHolderAction(zuI18n("Captured Text (%1)", i), i, placeholdersMenu));
    }
}

// ownsWindowTitle has to be set before init(), whose retranslateUi() already tests it.
// setOptions() comes last because hasSelection must first settle whether the "Selected text" bit
// survives the mask.
ZuFindDialog::ZuFindDialog(QWidget *parent, long options, const QStringList &findStrings,
                           bool hasSelection, bool replaceDialog)
    : QDialog(parent)
    , d_ptr(std::make_unique<ZuFindDialogPrivate>(this))
{
    Q_D(ZuFindDialog);
    d->ownsWindowTitle = true;
    d->init(replaceDialog, findStrings, hasSelection);
    setOptions(options);
}

// For derived dialogs that bring a larger private object. dd must be allocated with new, because
// d_ptr takes ownership of it and deletes it with the dialog.
ZuFindDialog::ZuFindDialog(ZuFindDialogPrivate &dd, QWidget *parent, long options,
                           const QStringList &findStrings, bool hasSelection, bool replaceDialog)
    : QDialog(parent)
    , d_ptr(&dd)
{
    Q_D(ZuFindDialog);
    d->init(replaceDialog, findStrings, hasSelection);
    setOptions(options);
}

// Defined here, where the private class is complete; the public header only forward-declares it,
// and unique_ptr needs the full type to delete it.
ZuFindDialog::~ZuFindDialog() = default;

void ZuFindDialog::changeEvent(QEvent *e)
{
    Q_D(ZuFindDialog);
    if (e->type() == QEvent::LanguageChange) {
        d->retranslateUi();
    }
    QDialog::changeEvent(e);
}

void ZuFindDialog::showEvent(QShowEvent *e)
{
    Q_D(ZuFindDialog);
    // The stored values are applied once, so that hiding and reopening the dialog does not
    // overwrite what the user typed.
    if (!d->initialShowDone) {
        d->initialShowDone = true;
        // An empty list would make setFindHistory() clear the combo, discarding a history that was
        // set after construction.
        if (!d->findStrings.isEmpty()) {
            setFindHistory(d->findStrings);
        }
        d->findStrings.clear();
        // Must follow the history, which writes its own first entry into the field. With the
        // history "foo", "bar" and the pattern "baz", the field shows "baz" while both old entries
        // stay in the list.
        if (!d->pattern.isEmpty()) {
            d->findCombo->lineEdit()->setText(d->pattern);
            d->findCombo->lineEdit()->selectAll();
            d->pattern.clear();
        }
        if (d->findExtension) {
            // Splices the caller's controls between the expression button and the replacement
            // field: button, first control, second control, replaceCombo. Only controls present at
            // this moment are linked, so the extension should be filled before the first show.
            QWidget *prev = d->regExpButton;
            const auto children = d->findExtension->findChildren<QWidget *>();
            for (QWidget *child : children) {
                // setTabOrder() ignores widgets that take no focus; linking through one of
                // them (a label, a container) would leave the rest of the chain elsewhere.
                if (child->focusPolicy() == Qt::NoFocus) {
                    continue;
                }
                setTabOrder(prev, child);
                prev = child;
            }
            setTabOrder(prev, d->replaceCombo);
        }
    }
    d->findCombo->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(e);
}

// Besides loading the list, this overwrites the text in the field with the newest entry and
// selects it, so that typing replaces it. Clearing the history does not select or set any text
// here.
void ZuFindDialog::setFindHistory(const QStringList &history)
{
    Q_D(ZuFindDialog);
    if (history.isEmpty()) {
        d->findCombo->clearHistory();
        return;
    }
    d->findCombo->setHistoryItems(history, true);
    d->findCombo->lineEdit()->setText(history.first());
    d->findCombo->lineEdit()->selectAll();
}

QStringList ZuFindDialog::findHistory() const
{
    Q_D(const ZuFindDialog);
    return d->findCombo->historyItems();
}

// Gaining a selection only makes the box usable and does not check it. Losing it also unchecks the
// box, so options() cannot report a selection that is gone.
void ZuFindDialog::setHasSelection(bool hasSelection)
{
    Q_D(ZuFindDialog);
    if (hasSelection) {
        d->availableOptions |= ZuFind::SelectedText;
    } else {
        d->availableOptions &= ~ZuFind::SelectedText;
    }
    d->selectedTextCheck->setEnabled(hasSelection);
    if (!hasSelection) {
        d->selectedTextCheck->setChecked(false);
        // Repeated here because toggled() may not do it: no signal comes if the box was already
        // unchecked, and nothing is connected yet when setStartingStates() calls this.
        d->fromCursorCheck->setEnabled(d->availableOptions & ZuFind::FromCursor);
    }
}

namespace {
// Shared by the availability setters: the bit follows @p supported, and an unavailable box is
// disabled and unchecked so that its bit can never be read back from options().
void setAvailable(long &available, long bit, QCheckBox *box, bool supported)
{
    if (supported) {
        available |= bit;
    } else {
        available &= ~bit;
    }
    box->setEnabled(supported);
    // Support that returns later enables the box but leaves it unchecked; the earlier choice is
    // not remembered.
    if (!supported) {
        box->setChecked(false);
    }
}
} // namespace

void ZuFindDialog::setHasCursor(bool hasCursor)
{
    Q_D(ZuFindDialog);
    setAvailable(d->availableOptions, ZuFind::FromCursor, d->fromCursorCheck, hasCursor);
}

void ZuFindDialog::setSupportsBackwardsFind(bool supports)
{
    Q_D(ZuFindDialog);
    setAvailable(d->availableOptions, ZuFind::FindBackwards, d->findBackwardsCheck, supports);
}

void ZuFindDialog::setSupportsCaseSensitiveFind(bool supports)
{
    Q_D(ZuFindDialog);
    setAvailable(d->availableOptions, ZuFind::CaseSensitive, d->caseSensitiveCheck, supports);
}

void ZuFindDialog::setSupportsWholeWordsFind(bool supports)
{
    Q_D(ZuFindDialog);
    setAvailable(d->availableOptions, ZuFind::WholeWordsOnly, d->wholeWordsCheck, supports);
}

// Unchecking the box also disables the editor button through its toggled() connection. When
// support returns, both are shown again, with the button disabled until the box is checked.
void ZuFindDialog::setSupportsRegularExpressionFind(bool supports)
{
    Q_D(ZuFindDialog);
    setAvailable(d->availableOptions, ZuFind::RegularExpression, d->regExpCheck, supports);
    d->regExpCheck->setVisible(supports);
    d->regExpButton->setVisible(supports);
}

void ZuFindDialog::setOptions(long options)
{
    Q_D(ZuFindDialog);
    // Unavailable bits are dropped here and not kept for later, so options passed before a feature
    // becomes available have to be passed again. A cleared bit unchecks its box, and each box that
    // really changes emits optionsChanged().
    const long usable = options & d->availableOptions;
    // The order matters: "Selected text" after "From cursor" lets its rule have the last word.
    d->caseSensitiveCheck->setChecked(usable & ZuFind::CaseSensitive);
    d->wholeWordsCheck->setChecked(usable & ZuFind::WholeWordsOnly);
    d->fromCursorCheck->setChecked(usable & ZuFind::FromCursor);
    d->findBackwardsCheck->setChecked(usable & ZuFind::FindBackwards);
    d->selectedTextCheck->setChecked(usable & ZuFind::SelectedText);
    d->regExpCheck->setChecked(usable & ZuFind::RegularExpression);
}

// Built from the check marks, without consulting availableOptions; it relies on the setters to
// uncheck a box when they withdraw its feature.
long ZuFindDialog::options() const
{
    Q_D(const ZuFindDialog);
    long options = 0;
    if (d->wholeWordsCheck->isChecked()) {
        options |= ZuFind::WholeWordsOnly;
    }
    if (d->fromCursorCheck->isChecked()) {
        options |= ZuFind::FromCursor;
    }
    if (d->selectedTextCheck->isChecked()) {
        options |= ZuFind::SelectedText;
    }
    if (d->caseSensitiveCheck->isChecked()) {
        options |= ZuFind::CaseSensitive;
    }
    if (d->findBackwardsCheck->isChecked()) {
        options |= ZuFind::FindBackwards;
    }
    if (d->regExpCheck->isChecked()) {
        options |= ZuFind::RegularExpression;
    }
    return options;
}

QString ZuFindDialog::pattern() const
{
    Q_D(const ZuFindDialog);
    return d->findCombo->currentText();
}

// Written to the field at once and also stored, because the history applied at the first show
// would otherwise overwrite it. An empty pattern does not have that effect: showEvent() skips it
// and the newest history entry stays.
void ZuFindDialog::setPattern(const QString &pattern)
{
    Q_D(ZuFindDialog);
    d->findCombo->lineEdit()->setText(pattern);
    d->findCombo->lineEdit()->selectAll();
    d->pattern = pattern;
}

// The widget stays owned by the find group. A caller may add children to it but must not delete
// it, since the dialog keeps the raw pointer and returns it again.
QWidget *ZuFindDialog::findExtension() const
{
    // Created on first request, which changes no observable state of the dialog.
    return const_cast<ZuFindDialogPrivate *>(d_func())->ensureFindExtension();
}
