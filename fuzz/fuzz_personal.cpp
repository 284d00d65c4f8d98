// SPDX-License-Identifier: MIT
// Arbitrary strings added to a personal dictionary, then the dictionary reloaded from disk:
// addToPersonal() takes exactly the acceptable words, and what personalWords() lists after the
// reload is acceptable, was added, and is accepted by the reloaded dictionary.

#include "fuzzcommon.h"
#include "fuzzenv.h"

#include <quillet/speller.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

namespace {

QString configDir;

// Characters that matter to a word list: word characters of several scripts and widths, every
// kind of separator and control character, the comment mark, a byte-order mark, apostrophes.
QString fuzzWord(FuzzedDataProvider &fdp)
{
    static const char16_t alphabet[] = {
        u'a',    u'b',    u'Q',      u'\u00e9', u'\u00df', u'\u4e2d', u'\u0436',
        0xD835,  0xDC00,  u' ',      u'\t',     u'\n',     u'\r',     u'\0',
        u'\x01', u'\x7f', u'\u0085', u'\u00a0', u'\u2028', u'\u200b', u'\ufeff',
        u'#',    u'&',    u'\'',     u'\u2019', u'-',      u'.',      u'/'};
    constexpr size_t count = sizeof(alphabet) / sizeof(alphabet[0]);
    QString s;
    const size_t pieces = fdp.ConsumeIntegralInRange<size_t>(0, 12);
    for (size_t i = 0; i < pieces && fdp.remaining_bytes() > 0; ++i) {
        const uint8_t b = fdp.ConsumeIntegral<uint8_t>();
        if (b >= 0xf0) {
            // A run of letters around the length limit.
            s += QString(95 + (b - 0xf0), u'q');
        } else if (b >= 0xe0) {
            // A valid pair outside the BMP.
            s += QChar(0xD835);
            s += QChar(0xDC00);
        } else {
            s += QChar(alphabet[b % count]);
        }
    }
    return s;
}

QString stored(const QString &word)
{
    // Typographic apostrophes are stored as ASCII ones, as the engine is asked.
    QString out = word;
    out.replace(QChar(0x2019), QLatin1Char('\''));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    configDir = useTemporaryConfiguration("fuzz-personal");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    // en_US comes from Aspell, de_DE from Hunspell.
    const QString language = fdp.ConsumeBool() ? QStringLiteral("de_DE") : QStringLiteral("en_US");
    QDir(configDir).removeRecursively();
    QDir().mkpath(configDir);

    QSet<QString> added;
    {
        Quillet::Speller speller(language);
        FUZZ_CHECK(speller.isValid());
        while (fdp.remaining_bytes() > 0) {
            const QString word = fuzzWord(fdp);
            const bool ok = speller.addToPersonal(word);
            FUZZ_CHECK(ok == Quillet::Speller::isAcceptableWord(word));
            if (ok) {
                FUZZ_CHECK(speller.isCorrect(word));
                added.insert(stored(word));
            }
        }
    }

    Quillet::Speller reloaded(language);
    const QStringList listed = reloaded.personalWords();
    FUZZ_CHECK(QSet<QString>(listed.cbegin(), listed.cend()).size() == listed.size());
    for (const QString &word : listed) {
        FUZZ_CHECK(Quillet::Speller::isAcceptableWord(word));
        FUZZ_CHECK(added.contains(word));
        FUZZ_CHECK(reloaded.isCorrect(word));
    }
    for (const QString &word : std::as_const(added)) {
        FUZZ_CHECK(reloaded.isCorrect(word));
    }
    return 0;
}
