#pragma once
// Binds what the lower shooter libraries ask of the screens: the toolkit set-up of the core
// (CoreHooks::initUIConfig) and the live room's UI hook (prompts, texts, the way back to the
// launcher), the battle HUD and the battle's side of its answers. Installed at the module's
// start; Uninstall restores the defaults (tests).

namespace XGame {

void InstallUiHooks();
void UninstallUiHooks();

// The developer aids' hooks (the debug overlay's quick win and video panel), which
// InstallUiHooks installs after its own: set by the screens' development library when it is
// linked (a development build's module, the tests). A module without it has none.
void SetDevelopmentUiHooks(void (*install)());

}  // namespace XGame
