// SPDX-License-Identifier: MIT
#include "zutextdecorator.h"

#include "zutextedit.h"

// Passes the spell checker's question about a text block on to the editor; both constructors store
// the editor, which is not owned and must outlive the decorator.
ZuTextDecorator::ZuTextDecorator(ZuTextEdit *editor)
    : Quillet::SpellCheckDecorator(editor)
    , editor(editor)
{ }

ZuTextDecorator::ZuTextDecorator(ZuTextEdit *editor, Quillet::Highlighter *highlighter)
    : Quillet::SpellCheckDecorator(editor, highlighter)
    , editor(editor)
{ }

ZuTextDecorator::~ZuTextDecorator() = default;

bool ZuTextDecorator::blockNeedsChecking(const QString &blockText) const
{
    return editor->shouldBlockBeSpellChecked(blockText);
}
