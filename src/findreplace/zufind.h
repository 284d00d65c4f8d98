#ifndef ZUFIND_H
#define ZUFIND_H

#include <parlo6widgets_export.h>

// The option bits and step results, which the dialogs and the engine exchange as a plain long.
// The find object itself is declared here by the engine.
class PARLO6WIDGETS_EXPORT ZuFind
{
public:
    enum SearchOption {
        WholeWordsOnly = 0x001,
        FromCursor = 0x002,
        SelectedText = 0x004,
        CaseSensitive = 0x008,
        FindBackwards = 0x010,
        RegularExpression = 0x020,
        IncrementalFind = 0x040,
        PromptOnReplace = 0x100,
        UsePlaceholders = 0x200,
    };

    enum Result {
        NoMatch = 0,
        Match = 1,
    };
};

#endif
