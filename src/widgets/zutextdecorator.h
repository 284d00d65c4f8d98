// SPDX-License-Identifier: MIT
#ifndef ZUTEXTDECORATOR_H
#define ZUTEXTDECORATOR_H

#include <quillet/spellcheckdecorator.h>

class ZuTextEdit;

// Lets the editor decide per block whether the background highlighter checks it.
class ZuTextDecorator : public Quillet::SpellCheckDecorator
{
public:
    explicit ZuTextDecorator(ZuTextEdit *editor);
    // Takes @p highlighter instead of making one: creating a highlighter only to delete it at
    // once costs a relayout of the whole document.
    ZuTextDecorator(ZuTextEdit *editor, Quillet::Highlighter *highlighter);
    ~ZuTextDecorator() override;

    bool blockNeedsChecking(const QString &blockText) const override;

private:
    ZuTextEdit *const editor;
};

#endif
