// SPDX-License-Identifier: MIT
#ifndef ZUREPLACE_P_H
#define ZUREPLACE_P_H

#include "zufind_p.h"
#include "zureplace.h"

#include <QList>
#include <QRegularExpressionMatch>

class QLabel;

class ZuReplacePrivate : public ZuFindPrivate
{
public:
    ZuReplacePrivate(ZuReplace *q, const QString &pattern, const QString &replacement, long options,
                     QWidget *replaceDialog);

    static ZuReplacePrivate *get(ZuReplace *replace) { return replace->d_func(); }

    // Only while not prompting (no PromptOnReplace) and with data set (needData() false): runs the
    // rest of the run exactly as calling replace() until it returns NoMatch would (same matches,
    // same count for the final report, same state afterwards: needData(), index(),
    // shouldRestart()), but emits no textReplaced; returns the replacements in the order the loop
    // makes them, each placed in the text as the earlier ones left it (unlike the public list).
    // Applying them in order to the text given to setData gives the loop's final text.
    QList<ZuReplaceEdit> replaceAllEdits();
    // The edits of replaceAllEdits() in the positions of the text they were made in, merged
    // where one reached into another: the public list.
    static QList<ZuReplaceEdit> inOriginalPositions(const QList<ZuReplaceEdit> &steps,
                                                    bool backwards);

    // The replacement with its placeholders expanded for the match at [index, index + length).
    static QString expand(const QString &replacement, const QString &text, int index, long options,
                          const QRegularExpressionMatch *match, int length);
    // The step-by-step loop of replace().
    ZuFind::Result replaceStepByStep();
    ZuFind::Result promptForCurrent();
    // False when a receiver deleted the object.
    bool replaceCurrent();
    // True while the match the prompt asked about is still the current one.
    bool hasPromptedMatch() const
    {
        return lastWasMatch && index >= 0 && qsizetype(index) + matchedLength <= text.size();
    }
    // Whether the rest of the run may be worked out on a model of the text, when nobody watches.
    bool canReplaceInOnePass() const;
    // False when it handed the rest of the run over to the step-by-step loop.
    bool replaceInOnePass();
    // "1 replacement done." and so on, or that nothing was replaced.
    QString replacementCountText() const;
    void onReplaceAll();
    void onSkip();
    void onReplace();
    void afterPromptStep();

    QString replacement;
    int replacementCount = 0;
    QRegularExpressionMatch lastMatch;
    // While replaceAllEdits() runs: where the replacements go instead of textReplaced.
    QList<ZuReplaceEdit> *collected = nullptr;

    Q_DECLARE_PUBLIC(ZuReplace)
};

class ZuReplaceNextDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZuReplaceNextDialog(QWidget *parent);

    void setPrompt(const QString &matched, const QString &replacement);

    QLabel *label;
    QPushButton *allButton;
    QPushButton *skipButton;
    QPushButton *replaceButton;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    QString matched;
    QString replacement;
};

#endif
