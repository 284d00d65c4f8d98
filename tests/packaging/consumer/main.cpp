// SPDX-License-Identifier: MIT
// A program built against the installed package: it must compile with the installed headers,
// link, find the library's catalogue in the install prefix, and make a working spin box.
#include <zuguiitem.h>
#include <zulocalizedstring.h>
#include <zupluralhandlingspinbox.h>

#include <QApplication>

#include <cstdio>

static int failures = 0;

static void expect(const QString &actual, const QString &expected, const char *what)
{
    if (actual != expected) {
        std::fprintf(stderr, "%s: got \"%s\", expected \"%s\"\n", what, qPrintable(actual),
                     qPrintable(expected));
        ++failures;
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    ZuPluralHandlingSpinBox box;
    box.setSuffix(zuLocalizedPlural(" day", " days")); // our own domain has no catalogue
    box.setValue(1);
    expect(box.suffix(), QStringLiteral(" day"), "singular suffix");
    box.setValue(2);
    expect(box.suffix(), QStringLiteral(" days"), "plural suffix");

    ZuLocalizedString::setLanguages({QStringLiteral("de")});
    expect(ZuStandardGuiItem::cancel().text(), QStringLiteral("&Abbrechen"),
           "library string from the installed German catalogue");
    ZuLocalizedString::setLanguages({QStringLiteral("pl")});
    expect(ZuStandardGuiItem::stop().text(), QStringLiteral("Zatrzy&maj"),
           "library string from the installed Polish catalogue");

    std::printf("consumer: %d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
