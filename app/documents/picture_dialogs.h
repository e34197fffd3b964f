// Installs the picture dialogs into the ports the picture commands open them through, File New and New
// Composition, and the services the dialogs' buttons call (About, help, full-screen view, a picture
// opened as a new document).
#pragma once

void InstallPictureDialogs();
