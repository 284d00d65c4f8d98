// SPDX-License-Identifier: MIT
#include "zucolorscheme.h"

#include <QColor>

// Turns the meaning of a colour into a brush taken from one palette. The constructor stores the
// palette, the colour group and the widget set in shared data; foreground() and background() then
// translate their role, together with the set, into a palette role and read it for that group.
// Error, warning, success and search colours start from fixed pairs, one of which is chosen by how
// light the set's background is. The data is written only in the constructor, so copies can go on
// sharing it.
class ZuColorSchemePrivate : public QSharedData
{
public:
    QPalette palette;
    QPalette::ColorGroup group = QPalette::Normal;
    ZuColorScheme::ColorSet set = ZuColorScheme::View;

    QPalette::ColorRole textRole() const;
    QPalette::ColorRole backgroundRole() const;
    QColor color(QPalette::ColorRole role) const { return palette.color(group, role); }
    QColor stateColor(const QColor &light, const QColor &dark) const;
};

// Pairs with backgroundRole(): a set added to one switch needs its counterpart in the other, or
// its text lands on another set's background.
QPalette::ColorRole ZuColorSchemePrivate::textRole() const
{
    switch (set) {
    case ZuColorScheme::View:
        return QPalette::Text;
    case ZuColorScheme::Button:
        return QPalette::ButtonText;
    case ZuColorScheme::Selection:
    case ZuColorScheme::Complementary:
        return QPalette::HighlightedText;
    case ZuColorScheme::Tooltip:
        return QPalette::ToolTipText;
    // Both sets leave the switch for the window role below, which also serves a value outside the
    // enum.
    case ZuColorScheme::Window:
    case ZuColorScheme::Header:
        break;
    }
    return QPalette::WindowText;
}

QPalette::ColorRole ZuColorSchemePrivate::backgroundRole() const
{
    switch (set) {
    case ZuColorScheme::View:
        return QPalette::Base;
    case ZuColorScheme::Button:
        return QPalette::Button;
    case ZuColorScheme::Selection:
    case ZuColorScheme::Complementary:
        return QPalette::Highlight;
    case ZuColorScheme::Tooltip:
        return QPalette::ToolTipBase;
    case ZuColorScheme::Window:
    case ZuColorScheme::Header:
        break;
    }
    return QPalette::Window;
}

// The palette has no roles for these; pick a shade that reads on the set's background.
QColor ZuColorSchemePrivate::stateColor(const QColor &light, const QColor &dark) const
{
    // The parameters name the background, not the shade: a white base has lightness 1.0 and gives
    // `light`, a black one 0.0 and gives `dark`, as does exactly 0.5.
    return color(backgroundRole()).lightnessF() > 0.5 ? light : dark;
}

ZuColorScheme::ZuColorScheme(QPalette::ColorGroup group, ColorSet set, const QPalette &config)
    : d(new ZuColorSchemePrivate)
{
    d->palette = config;
    d->group = group;
    d->set = set;
}

// Defaulted here because QSharedDataPointer needs the complete private class to copy or destroy
// it.
ZuColorScheme::ZuColorScheme(const ZuColorScheme &other) = default;
ZuColorScheme &ZuColorScheme::operator=(const ZuColorScheme &other) = default;
ZuColorScheme::~ZuColorScheme() = default;

QBrush ZuColorScheme::foreground(ForegroundRole role) const
{
    switch (role) {
    case InactiveText:
        return QBrush(d->color(QPalette::PlaceholderText));
    case ActiveText:
        return QBrush(d->set == Selection ? d->color(QPalette::HighlightedText)
                                          : d->color(QPalette::Highlight));
    case LinkText:
        return QBrush(d->color(QPalette::Link));
    case VisitedText:
        return QBrush(d->color(QPalette::LinkVisited));
    case NegativeText:
        return QBrush(d->stateColor(QColor(176, 0, 32), QColor(255, 110, 110)));
    case NeutralText:
        return QBrush(d->stateColor(QColor(160, 90, 0), QColor(255, 184, 80)));
    case PositiveText:
        return QBrush(d->stateColor(QColor(0, 115, 40), QColor(110, 215, 130)));
    case NormalText:
        break;
    }
    return QBrush(d->color(d->textRole()));
}

QBrush ZuColorScheme::background() const
{
    return QBrush(d->color(d->backgroundRole()));
}

QBrush ZuColorScheme::background(BackgroundRole role) const
{
    if (role == SearchHighlight) {
        // A warm yellow over the set's background, light or dark, that keeps its text readable.
        const QColor base = d->color(d->backgroundRole());
        const QColor marker = d->stateColor(QColor(255, 214, 0), QColor(150, 118, 0));
        const qreal share = 0.6;
        // Each channel moves 60% of the way from base to marker: white with (255, 214, 0) gives
        // about (255, 230, 102).
        return QBrush(QColor::fromRgbF(base.redF() + (marker.redF() - base.redF()) * share,
                                       base.greenF() + (marker.greenF() - base.greenF()) * share,
                                       base.blueF() + (marker.blueF() - base.blueF()) * share));
    }
    return background();
}
