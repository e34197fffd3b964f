// The document side of the add-on host for the picture documents: the active picture document, the
// colours it displays, and opening, loading and saving pictures through the document file layer.
#pragma once

// Installs the host for the services; called once, after the picture documents are installed.
void InstallPictureDocumentHost();
