// Starting the shared dialogs library from a deliverable that carries this UI library: the library
// loads its theme and fonts, and this deliverable's colour wells then ask its colour selector.
#pragma once

// ovxDlgInitialize, then every CColorWell without a pick callback opens ovxDlgOpenColorDialog. Answers
// what the initialisation answered (1 ready, 0 when the library could not load its theme).
int InitializeSharedDialogs();
