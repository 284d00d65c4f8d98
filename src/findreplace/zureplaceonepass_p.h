// SPDX-License-Identifier: MIT
#ifndef ZUREPLACEONEPASS_P_H
#define ZUREPLACEONEPASS_P_H

#include "zureplace_p.h"

#include <QList>
#include <QString>

// A replace-all worked out on a model of the text instead of by editing it match after match;
// the replace object runs it when nobody can watch the text between two replacements.
namespace ZuOnePassReplace {

struct Run
{
    // The text after the replacements made; only set when there was one.
    QString text;
    // When asked for: each replacement in the order made, placed in the text as the earlier ones
    // left it.
    QList<ZuReplaceEdit> edits;
    int replaced = 0;
    // Where the step-by-step loop takes the run on, in `text`; -1 when the run is over.
    int handOverAt = -1;
    // The run ended because a search gave up on the expression.
    bool tooComplex = false;
};

// Whether the searches of a run can be made on the model: none of them may read text before
// its start position, except where the model knows how to put that text there.
bool applies(const QString &pattern, long options);

// Replaces every match from @p start on as replace() without prompt does. For an expression
// @p text must be valid UTF-16.
Run replaceAll(const QString &text, const QString &pattern, const QString &replacement, int start,
               long options, bool recordEdits);

} // namespace ZuOnePassReplace

#endif
