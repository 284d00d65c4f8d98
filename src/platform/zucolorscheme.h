// SPDX-License-Identifier: MIT
#ifndef ZUCOLORSCHEME_H
#define ZUCOLORSCHEME_H

#include <parlo6platform_export.h>

#include <QBrush>
#include <QPalette>
#include <QSharedDataPointer>

class ZuColorSchemePrivate;

/**
 * The colours of the current colour scheme by meaning rather than by palette role: normal text,
 * link text and so on, for one colour group and one set of widgets.
 *
 * The scheme is read from a palette, by default the application's palette at the moment the
 * scheme is made; make a new scheme after the palette changes.
 */
class PARLO6PLATFORM_EXPORT ZuColorScheme
{
    Q_GADGET

public:
    /** Which kind of widget the colours are for. */
    enum ColorSet {
        View = 0, ///< item views, text edits: text on the base colour
        Window = 1, ///< labels and the window background
        Button = 2, ///< push buttons and tool buttons
        Selection = 3, ///< selected text and items
        Tooltip = 4, ///< tool tips
        Complementary = 5, ///< areas drawn in the contrasting colours of a selection
        Header = 6, ///< title areas and column headers
    };
    Q_ENUM(ColorSet)

    /** The meaning of a text colour. */
    enum ForegroundRole {
        NormalText = 0, ///< ordinary text
        InactiveText = 1, ///< less important text, such as placeholders
        ActiveText = 2, ///< text that is being worked on, such as a hovered link
        LinkText = 3, ///< links not yet visited
        VisitedText = 4, ///< visited links
        NegativeText = 5, ///< errors
        NeutralText = 6, ///< warnings
        PositiveText = 7, ///< success
    };
    Q_ENUM(ForegroundRole)

    /**
     * @p config is the palette the colours come from; the default-constructed QPalette is the
     * application's.
     */
    explicit ZuColorScheme(QPalette::ColorGroup group = QPalette::Normal, ColorSet set = View,
                           const QPalette &config = QPalette());
    /** Shares @p other's colours. */
    ZuColorScheme(const ZuColorScheme &other);
    /** Shares @p other's colours. */
    ZuColorScheme &operator=(const ZuColorScheme &other);
    ~ZuColorScheme();

    /** The brush for text of @p role; an unknown role gives the normal text brush. */
    QBrush foreground(ForegroundRole role = NormalText) const;
    /** The background the set's text is drawn on. */
    QBrush background() const;

    /** The meaning of a background colour. */
    enum BackgroundRole {
        NormalBackground = 0, ///< what background() gives
        SearchHighlight = 1, ///< behind every match of a search, readable under the set's text
    };
    Q_ENUM(BackgroundRole)

    /** The brush behind text of @p role; an unknown role gives background(). */
    QBrush background(BackgroundRole role) const;

private:
    QSharedDataPointer<ZuColorSchemePrivate> d;
};

#endif
