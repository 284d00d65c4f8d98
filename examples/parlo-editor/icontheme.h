// SPDX-License-Identifier: MIT
#ifndef ICONTHEME_H
#define ICONTHEME_H

/**
 * Without a desktop the platform names no icon theme (offscreen) or only hicolor, which has no
 * action icons, and the tool bars would be text only. This falls back to the theme that
 * scripts/run-demo.sh installs; a desktop's own theme stays in charge. Call it once the
 * application exists.
 */
void useInstalledIconThemeIfNone();

#endif
