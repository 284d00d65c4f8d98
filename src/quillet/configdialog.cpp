// SPDX-License-Identifier: MIT
#include <quillet/configdialog.h>
#include <quillet/settings.h>
#include <quillet/speller.h>

#include <zudialogbuttonbox_p.h>
#include <zuguiitem.h>
#include <zulocalizedstring.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Quillet {

// A list of words with a line to add one and a button to remove the selected ones.
class WordListEditor : public QWidget
{
public:
    // The name doubles as a prefix for the children's object names: "ignoreList" gives
    // "ignoreListList", "ignoreListEntry" and so on, which keeps the two editors in one dialog
    // apart.
    WordListEditor(const QString &name, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(name);
        list = new QListWidget(this);
        list->setObjectName(name + QLatin1String("List"));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Sorting also decides what words() returns: the words come back in sorted order, not in
        // the order they were loaded or typed.
        list->setSortingEnabled(true);
        entry = new QLineEdit(this);
        entry->setObjectName(name + QLatin1String("Entry"));
        add = new QPushButton(this);
        add->setObjectName(name + QLatin1String("Add"));
        remove = new QPushButton(this);
        remove->setObjectName(name + QLatin1String("Remove"));
        // Push buttons inside a dialog are auto-default, so either of these would otherwise become
        // the target of the Enter key once it had the focus.
        add->setAutoDefault(false);
        remove->setAutoDefault(false);
        auto *row = new QHBoxLayout;
        row->addWidget(entry, 1);
        row->addWidget(add);
        row->addWidget(remove);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        layout->addLayout(row);
        // The line is emptied whether or not addWord() kept the word, so a duplicate or a refused
        // word simply disappears from it.
        connect(add, &QPushButton::clicked, this, [this] {
            addWord(entry->text().trimmed());
            entry->clear();
        });
        connect(entry, &QLineEdit::returnPressed, add, &QPushButton::click);
        // Deleting an item takes it out of its list widget. selectedItems() returns a separate
        // list, so deleting while walking over it does not disturb the loop.
        connect(remove, &QPushButton::clicked, this, [this] { qDeleteAll(list->selectedItems()); });
        retranslateUi();
    }

    void retranslateUi()
    {
        add->setText(zuI18nc("@action:button", "Add"));
        remove->setText(zuI18nc("@action:button", "Remove"));
    }

    // Replaces the whole content. Each word goes through addWord(), so empty strings and
    // duplicates are dropped here just as they are for typed words.
    void setWords(const QStringList &words)
    {
        list->clear();
        for (const QString &w : words) {
            addWord(w);
        }
    }
    void addWord(const QString &word)
    {
        // The personal dictionary would refuse the word on accept(); do not pretend to keep it.
        if (wordsOnly && !Speller::isAcceptableWord(word)) {
            return;
        }
        // The comparison is exact and case-sensitive: "Foo" can stand beside "foo", but a second
        // "foo" is ignored.
        if (!word.isEmpty() && !words().contains(word)) {
            list->addItem(word);
        }
    }
    QStringList words() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            out.append(list->item(i)->text());
        }
        return out;
    }

    // Must be set before the first setWords(), because addWord() tests it as each word comes in
    // and does not look again at words already listed.
    bool wordsOnly = false;
    QListWidget *list;
    QLineEdit *entry;
    QPushButton *add;
    QPushButton *remove;
};

// Holds the widgets and the state that lets accept() save the personal dictionary as a set of
// differences. Nothing the user edits reaches the settings or a dictionary before accept(), so
// cancelling needs no undo.
class ConfigDialogPrivate
{
    Q_DECLARE_PUBLIC(ConfigDialog)
public:
    explicit ConfigDialogPrivate(ConfigDialog *q)
        : q_ptr(q)
    { }

    void setupUi();
    void retranslateUi();
    void retranslateButtons();
    void retranslateLanguageNames();
    void fillLanguages(const QString &current);
    void loadPersonal();

    ConfigDialog *const q_ptr;
    QComboBox *language = nullptr;
    QLabel *languageLabel = nullptr;
    QCheckBox *enabledByDefault = nullptr;
    QGroupBox *ignoredBox = nullptr;
    QGroupBox *personalBox = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    WordListEditor *ignored = nullptr;
    WordListEditor *personal = nullptr;
    // The language whose words the personal editor is showing; empty when no dictionary is
    // selected. accept() writes to this one.
    QString personalLanguage;
    // The words as they were read from the dictionary, kept unchanged while the user edits.
    // accept() compares the editor with this list to find what was added and removed.
    QStringList personalLoaded;
};

// Builds the widgets first and sets their texts last, since retranslateUi() dereferences nearly
// all of them. The settings and speller objects are only needed to read the initial values.
void ConfigDialogPrivate::setupUi()
{
    Q_Q(ConfigDialog);
    Settings settings;
    Speller speller;

    language = new QComboBox(q);
    language->setObjectName(QStringLiteral("language"));
    fillLanguages(speller.defaultLanguage());

    enabledByDefault = new QCheckBox(q);
    enabledByDefault->setObjectName(QStringLiteral("checkerEnabledByDefault"));
    enabledByDefault->setChecked(settings.checkerEnabledByDefault());

    ignored = new WordListEditor(QStringLiteral("ignoreList"), q);
    ignored->setWords(settings.ignoreList());
    personal = new WordListEditor(QStringLiteral("personalDictionary"), q);
    // Set before loadPersonal() below fills the editor, so the loaded words pass the same test as
    // typed ones.
    personal->wordsOnly = true;

    auto *form = new QFormLayout;
    languageLabel = new QLabel(q);
    languageLabel->setBuddy(language);
    form->addRow(languageLabel, language);
    form->addRow(enabledByDefault);
    ignoredBox = new QGroupBox(q);
    (new QVBoxLayout(ignoredBox))->addWidget(ignored);
    personalBox = new QGroupBox(q);
    (new QVBoxLayout(personalBox))->addWidget(personal);

    auto *box = new ZuDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, q);
    okButton = box->button(QDialogButtonBox::Ok);
    cancelButton = box->button(QDialogButtonBox::Cancel);
    // The box gets the same routine that retranslateUi() calls, so the button texts are set in one
    // place whichever side asks for them.
    box->setRetranslate([this] { retranslateButtons(); });
    QObject::connect(box, &QDialogButtonBox::accepted, q, &ConfigDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, q, &ConfigDialog::reject);

    auto *main = new QVBoxLayout(q);
    main->addLayout(form);
    main->addWidget(ignoredBox);
    main->addWidget(personalBox);
    main->addWidget(box);

    // Connected only after fillLanguages() has run, so filling the combo box does not load a
    // dictionary for each passing selection. The explicit call below does the first load instead.
    QObject::connect(language, qOverload<int>(&QComboBox::currentIndexChanged), q,
                     [this](int) { loadPersonal(); });
    loadPersonal();
    retranslateUi();
}

// Serves both the first setup and a later change of the interface language. It touches texts only;
// the word lists and the check box state stay as they are.
void ConfigDialogPrivate::retranslateUi()
{
    Q_Q(ConfigDialog);
    q->setWindowTitle(zuI18nc("@title:window", "Spell Checking Configuration"));
    languageLabel->setText(zuI18nc("@label:listbox", "Default &language:"));
    enabledByDefault->setText(
        zuI18nc("@option:check", "Enable &automatic spell checking by default"));
    ignoredBox->setTitle(zuI18nc("@title:group", "Ignored Words"));
    personalBox->setTitle(zuI18nc("@title:group", "Personal Dictionary"));
    ignored->retranslateUi();
    personal->retranslateUi();
    retranslateButtons();
}

// The dictionary names are in the interface language. Refilled quietly: a change of the current
// entry would reload the personal list and drop its unsaved edits.
void ConfigDialogPrivate::retranslateLanguageNames()
{
    const QSignalBlocker blocker(language);
    // The argument is evaluated before fillLanguages() clears the combo box, so the selected code
    // survives the refill.
    fillLanguages(language->currentData().toString());
}

void ConfigDialogPrivate::retranslateButtons()
{
    ZuGuiItem::assign(okButton, ZuStandardGuiItem::ok());
    ZuGuiItem::assign(cancelButton, ZuStandardGuiItem::cancel());
}

// The map runs from shown name to language code. QMap iterates by key, so the entries appear
// ordered by name, with the code as item data.
void ConfigDialogPrivate::fillLanguages(const QString &current)
{
    language->clear();
    const QMap<QString, QString> dicts = Speller().availableDictionaries();
    for (auto it = dicts.cbegin(); it != dicts.cend(); ++it) {
        language->addItem(it.key(), it.value());
    }
    // Needed even when nothing matches: adding to an empty combo box selects its first entry,
    // while findData() gives -1 for an unknown code and so clears that selection.
    language->setCurrentIndex(language->findData(current));
}

// Shows the personal dictionary of the selected language. Edits of a list made before another
// language is chosen are dropped with it.
void ConfigDialogPrivate::loadPersonal()
{
    // Without a selection currentData() is an invalid variant, which becomes an empty string; the
    // editor is then emptied and disabled.
    personalLanguage = language->currentData().toString();
    personalLoaded =
        personalLanguage.isEmpty() ? QStringList() : Speller(personalLanguage).personalWords();
    personal->setWords(personalLoaded);
    personal->setEnabled(!personalLanguage.isEmpty());
}

ConfigDialog::ConfigDialog(QWidget *parent)
    : QDialog(parent)
    , d_ptr(new ConfigDialogPrivate(this))
{
    Q_D(ConfigDialog);
    d->setupUi();
}

ConfigDialog::~ConfigDialog() = default;

void ConfigDialog::changeEvent(QEvent *event)
{
    Q_D(ConfigDialog);
    if (event->type() == QEvent::LanguageChange) {
        d->retranslateUi();
        d->retranslateLanguageNames();
    }
    QDialog::changeEvent(event);
}

// Ignores malformed codes and those without a listed dictionary. Selecting a different entry emits
// currentIndexChanged and so reloads the personal words; choosing the current one again changes
// nothing and keeps unsaved edits.
void ConfigDialog::setLanguage(const QString &language)
{
    Q_D(ConfigDialog);
    if (!Speller::isWellFormedLanguageCode(language)) {
        return;
    }
    const int index = d->language->findData(language);
    if (index >= 0) {
        d->language->setCurrentIndex(index);
    }
}

QString ConfigDialog::language() const
{
    Q_D(const ConfigDialog);
    return d->language->currentData().toString();
}

// Saves everything, then closes. The personal dictionary receives only differences: with a, b, c
// loaded and b, c, d now listed, a is removed and d is added, while b and c are not touched.
void ConfigDialog::accept()
{
    Q_D(ConfigDialog);
    Settings settings;
    settings.setDefaultLanguage(language());
    settings.setCheckerEnabledByDefault(d->enabledByDefault->isChecked());
    settings.setIgnoreList(d->ignored->words());
    if (!d->personalLanguage.isEmpty()) {
        // A speller for the language shown in the editor, so that the words go to the dictionary
        // they were loaded from.
        Speller speller(d->personalLanguage);
        const QStringList now = d->personal->words();
        for (const QString &w : std::as_const(d->personalLoaded)) {
            if (!now.contains(w)) {
                speller.removeFromPersonal(w);
            }
        }
        for (const QString &w : now) {
            if (!d->personalLoaded.contains(w)) {
                speller.addToPersonal(w);
            }
        }
    }
    // Comes last because it emits accepted(): receivers that then read the settings find the new
    // values.
    QDialog::accept();
}

} // namespace Quillet
