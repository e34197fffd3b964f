// The bytes of the logo GIF that the split page links to.
#pragma once

extern const unsigned char kSplitPageLogo[];
extern const unsigned kSplitPageLogoSize;
