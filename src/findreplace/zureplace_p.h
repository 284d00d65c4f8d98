// SPDX-License-Identifier: MIT
#ifndef ZUREPLACE_P_H
#define ZUREPLACE_P_H

#include "zufind_p.h"
#include "zureplace.h"

#include <QRegularExpressionMatch>

class QLabel;

class ZuReplacePrivate : public ZuFindPrivate
{
public:
    ZuReplacePrivate(ZuReplace *q, const QString &pattern, const QString &replacement, long options,
                     QWidget *replaceDialog);

    // The replacement with its placeholders expanded for the match at [index, index + length).
    static QString expand(const QString &replacement, const QString &text, int index, long options,
                          const QRegularExpressionMatch *match, int length);
    // False when a receiver deleted the object.
    bool replaceCurrent();
    // True while the match the prompt asked about is still the current one.
    bool hasPromptedMatch() const
    {
        return lastWasMatch && index >= 0 && qsizetype(index) + matchedLength <= text.size();
    }
    bool canReplaceInOnePass() const;
    // False when it handed the rest of the run over to the step-by-step loop.
    bool replaceInOnePass();
    void endOnePassRun(int replaced);
    void replaceBackwardInOnePass();
    bool replaceBackwardRegExpInOnePass();
    void onReplaceAll();
    void onSkip();
    void onReplace();
    void afterPromptStep();

    QString replacement;
    int replacementCount = 0;
    QRegularExpressionMatch lastMatch;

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
};

#endif
