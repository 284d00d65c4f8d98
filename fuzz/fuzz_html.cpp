// SPDX-License-Identifier: MIT
// Arbitrary text through setTextOrHtml() and the clean export: nothing crashes or hangs, the
// clean HTML reads back with every line of the document's text, and it holds no element that
// runs or embeds code.

#include "fuzzcommon.h"
#include "fuzzenv.h"

#include <zurichtextedit.h>

#include <QTextDocument>

#include <cstring>

namespace {

ZuRichTextEdit &fuzzEdit()
{
    fuzzApplication("fuzz_html");
    static auto *edit = new ZuRichTextEdit; // kept, like the application
    return *edit;
}

QString plainTextOf(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// What the export makes of what HTML readers refuse: U+FFFD, and a space for a form feed.
QString withoutNonCharacters(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t unit = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (unit == u'\f') {
            text[i] = u' ';
        } else if ((unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r')
                   || unit >= 0xFFFE || c.isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
        }
    }
    return text;
}

bool keepsLines(const QString &text, const QString &original)
{
    const QStringList lines = text.split(u'\n');
    qsizetype at = 0;
    for (const QString &line : original.split(u'\n')) {
        if (line.isEmpty()) {
            continue;
        }
        while (at < lines.size() && lines.at(at) != line) {
            ++at;
        }
        if (at == lines.size()) {
            return false;
        }
        ++at;
    }
    return true;
}

// The text as the oracle compares it: NUL characters and lone surrogates as U+FFFD, as the
// export writes them, and no object replacement characters, which stand for images (written as
// elements) or for nothing at all (written as nothing, by Qt's writer too).
QString comparable(const QString &text)
{
    return withoutNonCharacters(text).remove(QChar::ObjectReplacementCharacter);
}

// Text is escaped, so any of these would be an element.
bool holdsCode(const QString &html)
{
    for (const char *element : {"<script", "<iframe", "<object", "<embed", "<svg", "<base"}) {
        if (html.contains(QLatin1String(element), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZuRichTextEdit &edit = fuzzEdit();
    // Raw bytes as UTF-8 (markup, entities, anything), or as UTF-16 with lone surrogates.
    const bool wide = size > 0 && data[0] == 0xff;
    const QString text = wide
        ? QString(reinterpret_cast<const QChar *>(data + 1), (size - 1) / 2)
        : QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    edit.setTextOrHtml(text);
    const QString clean = edit.toCleanHtml();
    FUZZ_CHECK(clean == edit.toCleanHtml());
    // Every line of the document comes back in order, maybe with more between: the export's
    // structure and the document's differ in where empty blocks fall.
    FUZZ_CHECK(keepsLines(comparable(plainTextOf(clean)), comparable(edit.toPlainText())));
    FUZZ_CHECK(clean == withoutNonCharacters(clean));
    FUZZ_CHECK(!holdsCode(clean));
    FUZZ_CHECK(edit.textOrHtml()
               == (edit.textMode() == ZuRichTextEdit::Rich ? clean : edit.toPlainText()));
    return 0;
}
