// SPDX-License-Identifier: MIT
#include <quillet/backgroundchecker.h>
#include <quillet/dialog.h>
#include <quillet/speller.h>

#include <zuguiitem.h>
#include <zulocalizedstring.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace Quillet {

// Leads the user through the misspellings a background checker reports, one at a time. Each report
// reaches onMisspelling(), which either answers it from the Replace All table or shows the word
// and waits for a button; the chosen action changes the checker's text or not, then lets the
// checker go on. The checker's done signal and the stop button both end in finish(), which hands
// out the text, while reject() ends a run without doing so. Receivers of the signals may delete
// the dialog or the checker, so both are watched through QPointer and tested again after an emit.
class DialogPrivate
{
    Q_DECLARE_PUBLIC(Dialog)
public:
    explicit DialogPrivate(Dialog *q)
        : q_ptr(q)
    { }

    void setupUi();
    void retranslateUi();
    void fillLanguages();
    void begin();
    void onMisspelling(const QString &word, int position);
    void onDone();
    void showWord(const QString &word);
    void showNoDictionary();
    void setActionsEnabled(bool enabled);
    void replaceCurrent(const QString &newWord);
    // Tells the receivers of replace() and puts the new word in the checker's text.
    void replaceWord(const QString &oldWord, int position, const QString &newWord);
    // Emits a signal, then makes the dialog fit the checker's language: the actions for a
    // dictionary, the notice without one. True when checking can go on; false also when a
    // receiver deleted the dialog or the checker.
    template<typename Emit> bool emitThenEnable(Emit emitSignal);
    void goOn();
    void finish(bool stopped);
    void changeLanguage();
    void suggestFor(const QString &word);

    Dialog *const q_ptr;
    // Not owned here. It turns null when the checker is destroyed elsewhere, so it has to be
    // tested again after a signal has gone out.
    QPointer<BackgroundChecker> checker;
    // The text as setBuffer() got it. Corrections go into the checker's text, not here; finish()
    // falls back to this copy when the checker is gone.
    QString buffer;
    // Maps a misspelled word to its replacement, matched exactly, case included. begin() empties
    // it, so the choices last for one run.
    QHash<QString, QString> replaceAll;
    // Set when the dialog first becomes visible and not reset, so hiding and showing it again does
    // not start a second run.
    bool started = false;
    // Set by finish() and reject(), cleared by begin(). It keeps the closing signals to one round
    // per run.
    bool finished = false;

    QLabel *unknownLabel = nullptr;
    QLabel *replaceLabel = nullptr;
    QLabel *suggestionsLabel = nullptr;
    QLabel *languageLabel = nullptr;
    QLabel *wordLabel = nullptr;
    QLabel *contextLabel = nullptr;
    QLineEdit *replacement = nullptr;
    QListWidget *suggestions = nullptr;
    QComboBox *language = nullptr;
    QPushButton *replaceButton = nullptr;
    QPushButton *replaceAllButton = nullptr;
    QPushButton *ignoreButton = nullptr;
    QPushButton *ignoreAllButton = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *suggestButton = nullptr;
    QPushButton *autoCorrectButton = nullptr;
    QPushButton *stopButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

void DialogPrivate::setupUi()
{
    Q_Q(Dialog);
    q->setModal(false);

    auto *grid = new QGridLayout;
    unknownLabel = new QLabel(q);
    wordLabel = new QLabel(q);
    wordLabel->setObjectName(QStringLiteral("wordLabel"));
    // The word comes from the checked text. Left to guess the format, the label could take
    // something like a tag in it for markup.
    wordLabel->setTextFormat(Qt::PlainText);
    QFont bold = wordLabel->font();
    bold.setBold(true);
    wordLabel->setFont(bold);
    contextLabel = new QLabel(q);
    contextLabel->setObjectName(QStringLiteral("contextLabel"));
    // Rich text is needed for the bold word in the context, so whatever is put into this label
    // must be escaped first.
    contextLabel->setTextFormat(Qt::RichText);
    contextLabel->setWordWrap(true);
    replacement = new QLineEdit(q);
    replacement->setObjectName(QStringLiteral("replacement"));
    replaceLabel = new QLabel(q);
    replaceLabel->setBuddy(replacement);
    suggestions = new QListWidget(q);
    suggestions->setObjectName(QStringLiteral("suggestions"));
    suggestionsLabel = new QLabel(q);
    suggestionsLabel->setBuddy(suggestions);
    language = new QComboBox(q);
    language->setObjectName(QStringLiteral("language"));
    languageLabel = new QLabel(q);
    languageLabel->setBuddy(language);

    grid->addWidget(unknownLabel, 0, 0);
    grid->addWidget(wordLabel, 0, 1);
    grid->addWidget(contextLabel, 1, 0, 1, 2);
    grid->addWidget(replaceLabel, 2, 0);
    grid->addWidget(replacement, 2, 1);
    grid->addWidget(suggestionsLabel, 3, 0, Qt::AlignTop);
    grid->addWidget(suggestions, 3, 1);
    grid->addWidget(languageLabel, 4, 0);
    grid->addWidget(language, 4, 1);

    auto makeButton = [q](const char *name) {
        auto *b = new QPushButton(q);
        b->setObjectName(QLatin1String(name));
        // Buttons in a QDialog are auto-default unless told otherwise; one with the focus would
        // then take the Enter key from the Replace button.
        b->setAutoDefault(false);
        return b;
    };
    replaceButton = makeButton("replaceButton");
    replaceButton->setDefault(true);
    replaceAllButton = makeButton("replaceAllButton");
    ignoreButton = makeButton("ignoreButton");
    ignoreAllButton = makeButton("ignoreAllButton");
    addButton = makeButton("addButton");
    suggestButton = makeButton("suggestButton");
    autoCorrectButton = makeButton("autoCorrectButton");
    autoCorrectButton->setVisible(false);

    auto *side = new QVBoxLayout;
    for (QPushButton *b : {replaceButton, replaceAllButton, ignoreButton, ignoreAllButton,
                           addButton, suggestButton, autoCorrectButton}) {
        side->addWidget(b);
    }
    side->addStretch();

    auto *box = new QDialogButtonBox(q);
    // Created without text; retranslateUi() fills in both buttons of the box, now and after a
    // language change.
    stopButton = box->addButton(QString(), QDialogButtonBox::AcceptRole);
    stopButton->setObjectName(QStringLiteral("stopButton"));
    cancelButton = box->addButton(QString(), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    stopButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(side);
    auto *main = new QVBoxLayout(q);
    main->addLayout(top);
    main->addWidget(box);

    QObject::connect(replaceButton, &QPushButton::clicked, q,
                     [this] { replaceCurrent(replacement->text()); });
    QObject::connect(replaceAllButton, &QPushButton::clicked, q, [this] {
        // Stored before replaceCurrent() moves the check on, so the next report can already find
        // it. With "teh" stored as "the", a later "teh" is replaced without asking, while "Teh" is
        // still shown.
        replaceAll.insert(checker->currentWord(), replacement->text());
        replaceCurrent(replacement->text());
    });
    QObject::connect(ignoreButton, &QPushButton::clicked, q, [this] { goOn(); });
    QObject::connect(ignoreAllButton, &QPushButton::clicked, q, [this] {
        checker->ignoreWord(checker->currentWord());
        goOn();
    });
    QObject::connect(addButton, &QPushButton::clicked, q, [this] {
        checker->addWordToPersonal(checker->currentWord());
        goOn();
    });
    QObject::connect(suggestButton, &QPushButton::clicked, q,
                     [this] { suggestFor(replacement->text()); });
    QObject::connect(autoCorrectButton, &QPushButton::clicked, q, [this] {
        Q_Q(Dialog);
        // Read before the emit, because a receiver may change the field or delete the dialog along
        // with it.
        const QString word = replacement->text();
        const QPointer<Dialog> alive(q);
        Q_EMIT q->autoCorrect(checker->currentWord(), word);
        if (alive) {
            replaceCurrent(word);
        }
    });
    QObject::connect(suggestions, &QListWidget::currentTextChanged, q, [this](const QString &t) {
        // Clearing the list reports an empty current text. Without this test, suggestFor() would
        // wipe what the user has typed.
        if (!t.isEmpty()) {
            replacement->setText(t);
        }
    });
    QObject::connect(suggestions, &QListWidget::itemDoubleClicked, q,
                     [this](QListWidgetItem *item) { replaceCurrent(item->text()); });
    QObject::connect(stopButton, &QPushButton::clicked, q, [this] { finish(true); });
    QObject::connect(cancelButton, &QPushButton::clicked, q, [q] { q->reject(); });
    // The activated signal comes only from a choice by the user, so filling the box in
    // fillLanguages() does not switch the language.
    QObject::connect(language, qOverload<int>(&QComboBox::activated), q,
                     [this](int) { changeLanguage(); });
    retranslateUi();
}

void DialogPrivate::retranslateUi()
{
    Q_Q(Dialog);
    q->setWindowTitle(zuI18nc("@title:window", "Check Spelling"));
    unknownLabel->setText(zuI18nc("@label", "Unknown word:"));
    replaceLabel->setText(zuI18nc("@label:textbox", "Replace &with:"));
    suggestionsLabel->setText(zuI18nc("@label:listbox", "Suggestio&ns:"));
    languageLabel->setText(zuI18nc("@label:listbox", "&Language:"));
    replaceButton->setText(zuI18nc("@action:button", "&Replace"));
    replaceAllButton->setText(zuI18nc("@action:button", "R&eplace All"));
    ignoreButton->setText(zuI18nc("@action:button", "&Ignore"));
    ignoreAllButton->setText(zuI18nc("@action:button", "I&gnore All"));
    addButton->setText(zuI18nc("@action:button", "&Add to Dictionary"));
    suggestButton->setText(zuI18nc("@action:button", "S&uggest"));
    autoCorrectButton->setText(zuI18nc("@action:button", "Au&to Correct"));
    ZuGuiItem::assign(stopButton, ZuStandardGuiItem::stop());
    ZuGuiItem::assign(cancelButton, ZuStandardGuiItem::cancel());
    if (started) {
        // The names of the dictionaries are in the interface language too.
        fillLanguages();
        // The notice about the missing dictionary is translated text as well, so it is built
        // again.
        if (checker && !checker->isValid()) {
            showNoDictionary();
        }
    }
}

void DialogPrivate::fillLanguages()
{
    const QString current = checker ? checker->language() : QString();
    language->clear();
    Speller speller(current);
    const QMap<QString, QString> dicts = speller.availableDictionaries();
    for (auto it = dicts.cbegin(); it != dicts.cend(); ++it) {
        language->addItem(it.key(), it.value());
    }
    // The item data holds the language code and the item text its name, so the current language is
    // looked up by data.
    const int index = language->findData(current);
    if (index >= 0) {
        language->setCurrentIndex(index);
    } else {
        // An empty combo box selects the first item added to it. Without this reset, that language
        // would look like the current one although the checker uses another.
        language->setCurrentIndex(-1);
    }
}

void DialogPrivate::setActionsEnabled(bool enabled)
{
    // The language box and the stop and cancel buttons are left out on purpose: without a
    // dictionary the user must still be able to choose another language or leave.
    for (QWidget *w : std::initializer_list<QWidget *> {
             replaceButton, replaceAllButton, ignoreButton, ignoreAllButton, addButton,
             suggestButton, autoCorrectButton, replacement, suggestions}) {
        w->setEnabled(enabled);
    }
}

void DialogPrivate::showNoDictionary()
{
    setActionsEnabled(false);
    wordLabel->clear();
    suggestions->clear();
    replacement->clear();
    contextLabel->setText(
        zuI18n("No dictionary is available for the language \"%1\". Choose another language.",
               checker ? checker->language() : QString())
            .toHtmlEscaped());
}

template<typename Emit> bool DialogPrivate::emitThenEnable(Emit emitSignal)
{
    const QPointer<Dialog> alive(q_ptr);
    emitSignal();
    // The dialog is tested first, through a local pointer, since checker is a member of this
    // object and must not be read once the dialog is gone.
    if (!alive || !checker) {
        return false;
    }
    if (!checker->isValid()) {
        showNoDictionary();
        return false;
    }
    // Undoes an earlier showNoDictionary(). The next showWord() decides again whether the add
    // button stays enabled.
    setActionsEnabled(true);
    return true;
}

void DialogPrivate::begin()
{
    Q_Q(Dialog);
    if (!checker) {
        return;
    }
    finished = false;
    replaceAll.clear();
    checker->setText(buffer);
    fillLanguages();
    // The checker has its text before the signal goes out, and starts only if a dictionary is
    // there. Otherwise the run stays open, and changeLanguage() takes it up again with
    // recheckCurrent().
    if (emitThenEnable([q] { Q_EMIT q->spellCheckStatus(zuI18n("Spell check in progress...")); })) {
        checker->start();
    }
}

void DialogPrivate::suggestFor(const QString &word)
{
    // Unlike showWord(), this selects no row, so the text in the replacement field stays as the
    // user typed it.
    suggestions->clear();
    const QStringList list = checker ? checker->suggest(word) : QStringList();
    suggestions->addItems(list);
}

void DialogPrivate::showWord(const QString &word)
{
    wordLabel->setText(word);
    int offset = -1;
    const QString context = checker->currentContext(&offset);
    if (offset >= 0) {
        contextLabel->setText(context.left(offset).toHtmlEscaped() + QLatin1String("<b>")
                              + context.mid(offset, word.size()).toHtmlEscaped()
                              + QLatin1String("</b>")
                              + context.mid(offset + word.size()).toHtmlEscaped());
    } else {
        contextLabel->clear();
    }
    const QStringList list = checker->suggest(word);
    // Keeps the replacement field from being rewritten while the list is exchanged; it is set
    // explicitly below.
    suggestions->blockSignals(true);
    suggestions->clear();
    suggestions->addItems(list);
    suggestions->blockSignals(false);
    // Without suggestions the field starts with the misspelled word itself, ready for editing.
    // Otherwise it gets the first suggestion, the same text that selecting row 0 then reports.
    replacement->setText(list.isEmpty() ? word : list.first());
    if (!list.isEmpty()) {
        suggestions->setCurrentRow(0);
    }
    replacement->setFocus();
    // The personal dictionary would refuse it (a very long run of letters, say).
    addButton->setEnabled(Speller::isAcceptableWord(word));
}

void DialogPrivate::onMisspelling(const QString &word, int position)
{
    Q_Q(Dialog);
    const auto it = replaceAll.constFind(word);
    if (it != replaceAll.constEnd()) {
        replaceWord(word, position, it.value());
        return;
    }
    showWord(word);
    // Stays the last step, because a receiver may delete the dialog and nothing here may be
    // touched after that.
    Q_EMIT q->misspelling(word, position);
}

void DialogPrivate::replaceCurrent(const QString &newWord)
{
    // A negative position means there is no current word; the action then emits nothing and
    // changes nothing.
    if (checker && checker->currentPosition() >= 0) {
        replaceWord(checker->currentWord(), checker->currentPosition(), newWord);
    }
}

void DialogPrivate::replaceWord(const QString &oldWord, int position, const QString &newWord)
{
    Q_Q(Dialog);
    // A copy: the receivers may change what the references point to.
    const QString word = newWord;
    const QPointer<Dialog> alive(q);
    // Sent before the checker's text changes, so position and oldWord still describe the text as
    // it stands when receivers get them.
    Q_EMIT q->replace(oldWord, position, word);
    if (!alive || !checker) {
        return;
    }
    checker->replace(word);
    checker->continueChecking();
}

void DialogPrivate::goOn()
{
    if (checker) {
        checker->continueChecking();
    }
}

void DialogPrivate::onDone()
{
    finish(false);
}

void DialogPrivate::finish(bool stopped)
{
    Q_Q(Dialog);
    if (finished) {
        return;
    }
    // Set before stop() and the signals, so that a call coming back in through the checker or a
    // receiver returns at once.
    finished = true;
    if (checker) {
        checker->stop();
    }
    const QPointer<Dialog> alive(q);
    Q_EMIT q->spellCheckStatus(stopped ? zuI18n("Spell check stopped.")
                                       : zuI18n("Spell check complete."));
    if (!alive) {
        return;
    }
    // The checker's text holds the corrections made so far, also after a stop. If a receiver of
    // the status signal deleted the checker, the uncorrected buffer goes out instead.
    Q_EMIT q->spellCheckDone(checker ? checker->text() : buffer);
    if (alive) {
        // Closing a visible QDialog calls reject(). As finished is already set, that only hides
        // the dialog and sends no cancel signal.
        q->close();
    }
}

void DialogPrivate::changeLanguage()
{
    Q_Q(Dialog);
    const QString code = language->currentData().toString();
    // The code is empty when no entry is selected. Choosing the current language again is ignored
    // too, so the word is not checked a second time.
    if (!checker || code.isEmpty() || code == checker->language()) {
        return;
    }
    checker->changeLanguage(code);
    // The checker switches first, so the test for a dictionary applies to the new language. Before
    // the start or after the end of a run, the language changes but nothing is rechecked.
    if (emitThenEnable([q, &code] { Q_EMIT q->languageChanged(code); }) && started && !finished) {
        checker->recheckCurrent();
    }
}

Dialog::Dialog(BackgroundChecker *checker, QWidget *parent)
    : QDialog(parent)
    , d_ptr(new DialogPrivate(this))
{
    Q_D(Dialog);
    d->checker = checker;
    d->setupUi();
    // A dialog without a checker can still be shown, but begin() then returns at once and no run
    // takes place.
    if (checker) {
        connect(checker, &BackgroundChecker::misspelling, this,
                [d](const QString &word, int position) { d->onMisspelling(word, position); });
        connect(checker, &BackgroundChecker::done, this, [d] { d->onDone(); });
    }
}

Dialog::~Dialog() = default;

void Dialog::changeEvent(QEvent *event)
{
    Q_D(Dialog);
    if (event->type() == QEvent::LanguageChange) {
        d->retranslateUi();
    }
    QDialog::changeEvent(event);
}

void Dialog::activeAutoCorrect(bool active)
{
    Q_D(Dialog);
    d->autoCorrectButton->setVisible(active);
}

void Dialog::setBuffer(const QString &buffer)
{
    Q_D(Dialog);
    d->buffer = buffer;
    // A run under way begins again with the new text and an empty Replace All table. At other
    // times the text is only stored.
    if (d->started && !d->finished) {
        d->begin();
    }
}

// Returns the text as it was set, without corrections; the corrected text comes with
// spellCheckDone.
QString Dialog::buffer() const
{
    Q_D(const Dialog);
    return d->buffer;
}

void Dialog::show()
{
    setVisible(true);
}

void Dialog::setVisible(bool visible)
{
    Q_D(Dialog);
    QDialog::setVisible(visible);
    if (visible && !d->started) {
        // Set before begin(), whose status signal may lead a receiver to show the dialog again;
        // that must not start the run twice.
        d->started = true;
        d->begin();
    }
}

void Dialog::reject()
{
    Q_D(Dialog);
    // The cancel button, the Escape key and closing the window all arrive here. Only an open run
    // is canceled and announced; otherwise the dialog just closes.
    if (d->started && !d->finished) {
        d->finished = true;
        if (d->checker) {
            d->checker->stop();
        }
        const QPointer<Dialog> alive(this);
        Q_EMIT spellCheckStatus(zuI18n("Spell check canceled."));
        if (!alive) {
            return;
        }
        // The corrected text is not sent on this path: receivers get cancel in place of
        // spellCheckDone.
        Q_EMIT cancel();
        if (!alive) {
            return;
        }
    }
    QDialog::reject();
}

} // namespace Quillet
