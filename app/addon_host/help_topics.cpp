// The help books of the program and the help families of the filter plug-ins that the start-up
// registration writes to the registry, topic by topic, and the maker's web links.
#include "app/addon_host/help_topics.h"

namespace {

// Book 1 - General
const HelpTopicEntry kBook1General[] = {
    {"1. Table Of Content", 0, "book1/index.htm"},
    {"2. License", 1, "book1/license.htm"},
    {"3. Presentation", 2, "book1/presentation.htm"},
    {"4. Features", 7, "book1/features.htm"},
    {"5. Last News", 0, "book1/news.htm"},
    {"6. Tips", 11, "book1/tips.htm"},
    {"7. Upcoming", 16, "book1/upcoming.htm"},
    {"8. How to contact Brelix", 13, "book1/contact.htm"},
};
// Book 2 - Brelix Vyxon
const HelpTopicEntry kBook2BrelixVyxon[] = {
    {" 1. Table Of Content", 0, "book2/index.htm"},
    {" 2. Introduction", 1, "book2/vyxon.htm"},
    {" 3. Orvex Ky Explorer", 4, "book2/explorer.htm"},
    {" 4. Accessing Files", 6, "book2/files.htm"},
    {" 5. Accessing Plug-ins", 9, "book2/plugins.htm"},
    {" 6. Accessing Help Topics", 15, "book2/help.htm"},
    {" 7. Internet Shortcuts", 14, "book2/internet.htm"},
    {" 8. ToolBar", 16, "book2/toolbar.htm"},
    {" 9. Menus Description\\ 1. File", 25, "book2/menus.htm"},
    {" 9. Menus Description\\ 2. Edit", 24, "book2/menus.htm"},
    {" 9. Menus Description\\ 3. View", 30, "book2/menus.htm"},
    {" 9. Menus Description\\ 4. Colors", 23, "book2/menus.htm"},
    {" 9. Menus Description\\ 5. Image", 26, "book2/menus.htm"},
    {" 9. Menus Description\\ 6. Composition", 12, "book2/document.htm"},
    {" 9. Menus Description\\ 7. Sprite", 29, "book2/menus.htm"},
    {" 9. Menus Description\\ 8. Select", 28, "book2/menus.htm"},
    {" 9. Menus Description\\ 9. Window", 31, "book2/menus.htm"},
    {" 9. Menus Description\\10. Help", 15, "book2/help.htm"},
    {"10. Information Window", 17, "book2/info.htm"},
    {"11. Orvex Ky Preferences", 18, "book2/options.htm"},
    {"12. Page Setup", 19, "book2/pagesetup.htm"},
    {"13. Files Selector", 21, "book2/filesselector.htm"},
    {"14. Color Selector", 20, "book2/colorselector.htm"},
    {"15. About Window", 22, "book2/about.htm"},
};
// Book 3 - Orvex Ky Painter
const HelpTopicEntry kBook3OrvexKyPainter[] = {
    {" 1. Table Of Content", 0, "book3/index.htm"},
    {" 2. Drawing", 59, "book3/functions.htm"},
    {" 3. Working Plan(s)", 2, "book3/plan.htm"},
    {" 4. Creating New Picture", 9, "book3/newpic.htm"},
    {" 5. Brush Options", 10, "book3/brushes.htm"},
    {" 6. Filling Options", 11, "book3/filling.htm"},
    {" 7. Selection", 13, "book3/zone.htm"},
    {" 8. Primitives", 18, "book3/figures.htm"},
    {" 9. Text", 19, "book3/text.htm"},
    {"10. Enhanced Functions\\1. Contrast", 50, "book3/advanced.htm"},
    {"10. Enhanced Functions\\2. Copy", 21, "book3/advanced.htm"},
    {"10. Enhanced Functions\\3. Lighten/Darken", 24, "book3/advanced.htm"},
    {"10. Enhanced Functions\\4. Mix", 25, "book3/advanced.htm"},
    {"10. Enhanced Functions\\5. Replace Color", 23, "book3/advanced.htm"},
    {"10. Enhanced Functions\\6. Smudge", 26, "book3/advanced.htm"},
    {"11. Misc. Functions\\1. Alignment", 42, "book3/misc.htm"},
    {"11. Misc. Functions\\2. Crop", 43, "book3/misc.htm"},
    {"11. Misc. Functions\\3. Erase", 44, "book3/misc.htm"},
    {"11. Misc. Functions\\4. Exchange Colors", 46, "book3/misc.htm"},
    {"11. Misc. Functions\\5. Normal", 29, "book3/misc.htm"},
    {"11. Misc. Functions\\6. Picker", 28, "book3/misc.htm"},
    {"11. Misc. Functions\\7. Zoom", 31, "book3/misc.htm"},
    {"12. Colors", 32, "book3/colors.htm"},
    {"13. Palette Window", 35, "book3/palette.htm"},
    {"14. Undo/Redo\\1. Redo Function", 38, "book3/undoredo.htm"},
    {"14. Undo/Redo\\2. Undo Function", 38, "book3/undoredo.htm"},
    {"14. Undo/Redo\\3. Undo Information", 38, "book3/undoredo.htm"},
    {"15. Grid", 60, "book3/grid.htm"},
};
// Book 4 - Orvex Ky Composer
const HelpTopicEntry kBook4OrvexKyComposer[] = {
    {"1. Table Of Content", 0, "book4/content.htm"},
    {"2. Creating New Composition", 2, "book4/newcomposition.htm"},
    {"3. Sprite", 3, "book4/sprite.htm"},
    {"4. Composition Properties", 32, "book4/properties.htm"},
    {"5. Sprite Properties", 31, "book4/spriteinfo.htm"},
    {"7. ToolBar\\ 1. Group", 12, "book4/toolbar.htm"},
    {"7. ToolBar\\ 2. Ungroup", 13, "book4/toolbar.htm"},
    {"7. ToolBar\\ 3. Explode", 14, "book4/toolbar.htm"},
    {"7. ToolBar\\ 4. Flatten", 30, "book4/toolbar.htm"},
    {"7. ToolBar\\ 5. Horizontal Flip", 6, "book4/toolbar.htm"},
    {"7. ToolBar\\ 6. Vertical Flip", 7, "book4/toolbar.htm"},
    {"7. ToolBar\\ 7. Rotate Left", 8, "book4/toolbar.htm"},
    {"7. ToolBar\\ 8. Rotate Right", 9, "book4/toolbar.htm"},
    {"7. ToolBar\\ 9. Z Order", 25, "book4/toolbar.htm"},
    {"7. ToolBar\\10. Alignment", 15, "book4/toolbar.htm"},
    {"7. ToolBar\\11. Dimensions", 33, "book4/toolbar.htm"},
    {"7. ToolBar\\12. Fit", 10, "book4/toolbar.htm"},
};
// Book 5 - Image processing
const HelpTopicEntry kBook5Imageprocessing[] = {
    {"1. Table Of Content", 0, "book5/content.htm"},
    {"2. Functions\\ 1. Rotate", 2, "book5/rotation.htm"},
    {"2. Functions\\ 2. Histogram", 3, "book5/histogram.htm"},
    {"2. Functions\\ 3. Canvas", 4, "book5/canvas.htm"},
    {"2. Functions\\ 4. Resize", 5, "book5/resize.htm"},
    {"2. Functions\\ 5. Horizontal/Vertical Flip", 6, "book5/flip.htm"},
    {"2. Functions\\ 6. Change Color Depth", 7, "book5/colordepth.htm"},
    {"2. Functions\\ 7. Negative", 8, "book5/negative.htm"},
    {"2. Functions\\ 8. Gray Scale", 9, "book5/gray.htm"},
    {"2. Functions\\ 9. Adjust Colors", 37, "book5/ajust.htm"},
    {"2. Functions\\10. Number Of Colors", 36, "book5/countcolors.htm"},
    {"3. Palette Editor", 35, "book5/palette.htm"},
    {"4. Filters", 11, "book5/filters.htm"},
};
// Book 6 - Plug-ins
const HelpTopicEntry kBook6Plugins[] = {
    {"1. Table Of Content", 0, "book6/content.htm"},
    {"2. Orvex Ky Architecture", 1, "book6/architecture.htm"},
    {"3. Orvex Ky - SDK", 9, "book6/sdk.htm"},
};
// Brelix Scallop
const HelpTopicEntry kBrelixScallop[] = {
    {"Orvex Dithering", 0, "plug-ins/scallop/orvexdithering.htm"},
    {"Decrease Color Depth", 1, "plug-ins/scallop/decreasecolordepth.htm"},
    {"Linear Dithering", 2, "plug-ins/scallop/lineardithering.htm"},
    {"Matrix Dithering ", 3, "plug-ins/scallop/2x2matrixdithering.htm"},
    {"Save Picture", 4, "plug-ins/scallop/savepicture.htm"},
};
// Brelix Palette Filters
const HelpTopicEntry kBrelixPaletteFilters[] = {
    {"Antique", 0, "plug-ins/bxkypal/antique.htm"},
    {"Black and White", 1, "plug-ins/bxkypal/bw.htm"},
    {"Brightness", 2, "plug-ins/bxkypal/brightness.htm"},
    {"Contrast", 3, "plug-ins/bxkypal/contrast.htm"},
    {"Fade", 4, "plug-ins/bxkypal/fade.htm"},
    {"Gamma", 5, "plug-ins/bxkypal/gamma.htm"},
    {"Gray Scale", 6, "plug-ins/bxkypal/grayscale.htm"},
    {"Kill Color", 7, "plug-ins/bxkypal/killcolor.htm"},
    {"Move Plane", 8, "plug-ins/bxkypal/moveplane.htm"},
    {"Negative", 10, "plug-ins/bxkypal/negative.htm"},
    {"Negative Light", 11, "plug-ins/bxkypal/negativelight.htm"},
    {"Overexposure", 9, "plug-ins/bxkypal/overexposure.htm"},
    {"Replace Color", 13, "plug-ins/bxkypal/replacecolor.htm"},
    {"RGB Calculation", 12, "plug-ins/bxkypal/rgbcalculation.htm"},
    {"Shift RGB", 14, "plug-ins/bxkypal/shiftrgb.htm"},
    {"Swap RGB", 15, "plug-ins/bxkypal/swaprgb.htm"},
};
// Brelix Pictures Filters
const HelpTopicEntry kBrelixPicturesFilters[] = {
    {"16/9", 0, "plug-ins/bxkypic/169.htm"},
    {"Add Dust", 1, "plug-ins/bxkypic/dust.htm"},
    {"Add Noise", 35, "plug-ins/bxkypic/noise.htm"},
    {"Blur", 2, "plug-ins/bxkypic/blur.htm"},
    {"Brick", 3, "plug-ins/bxkypic/brick.htm"},
    {"Bubbles", 4, "plug-ins/bxkypic/bubble.htm"},
    {"Camera View", 5, "plug-ins/bxkypic/cameraview.htm"},
    {"Displace", 6, "plug-ins/bxkypic/displace.htm"},
    {"Displace Mosaic", 7, "plug-ins/bxkypic/displacemosaic.htm"},
    {"Emboss", 8, "plug-ins/bxkypic/emboss.htm"},
    {"Flag", 9, "plug-ins/bxkypic/flag.htm"},
    {"Horizontal Flip", 11, "plug-ins/bxkypic/hflip.htm"},
    {"Interlace", 12, "plug-ins/bxkypic/interlace.htm"},
    {"Lazer", 13, "plug-ins/bxkypic/lazer.htm"},
    {"Lazer Morph", 14, "plug-ins/bxkypic/lazermorph.htm"},
    {"Light Wind", 15, "plug-ins/bxkypic/lightwind.htm"},
    {"Line Art", 16, "plug-ins/bxkypic/lineart.htm"},
    {"Mirror", 17, "plug-ins/bxkypic/mirror.htm"},
    {"Mosaic", 18, "plug-ins/bxkypic/mosaic.htm"},
    {"Motion Blur", 19, "plug-ins/bxkypic/motionblur.htm"},
    {"Move", 20, "plug-ins/bxkypic/move.htm"},
    {"Polar Coordinates", 21, "plug-ins/bxkypic/polar.htm"},
    {"Range Wind", 22, "plug-ins/bxkypic/rangewind.htm"},
    {"Reverse Polar", 23, "plug-ins/bxkypic/reversepolar.htm"},
    {"Roll", 24, "plug-ins/bxkypic/roll.htm"},
    {"Rotate", 25, "plug-ins/bxkypic/rotate.htm"},
    {"Scratch", 26, "plug-ins/bxkypic/scratch.htm"},
    {"Speed Zoom", 27, "plug-ins/bxkypic/speedzoom.htm"},
    {"Spherize", 28, "plug-ins/bxkypic/spherize.htm"},
    {"Tile", 29, "plug-ins/bxkypic/tile.htm"},
    {"Twirl", 30, "plug-ins/bxkypic/twirl.htm"},
    {"Vertical Flip", 31, "plug-ins/bxkypic/vflip.htm"},
    {"Wind", 33, "plug-ins/bxkypic/wind.htm"},
    {"Zoom", 34, "plug-ins/bxkypic/zoom.htm"},
};
// Brelix Glissade
const HelpTopicEntry kBrelixGlissade[] = {
    {"Adaptive Blur", 1, "plug-ins/glissade/adaptiveblur.htm"},
    {"Alpha Blur", 2, "plug-ins/glissade/alphablur.htm"},
    {"Antialiasing", 3, "plug-ins/glissade/antialiasing.htm"},
    {"Enhance Edges", 4, "plug-ins/glissade/edgeenhance.htm"},
    {"Gaussian Blur", 5, "plug-ins/glissade/gaussianblur.htm"},
    {"Over Sampling", 6, "plug-ins/glissade/oversampling.htm"},
    {"Radial Blur", 7, "plug-ins/glissade/radialblur.htm"},
    {"Scale Picture", 8, "plug-ins/glissade/scalepicture.htm"},
    {"Speed Blur", 9, "plug-ins/glissade/speedblur.htm"},
    {"Trace Edges", 10, "plug-ins/glissade/traceedges.htm"},
};
}  // namespace

// Each book's span takes its length from the array it is given, so a row added to kBook1General
// raises its 8 topics to 9 with no count to change here. The arrays have static storage, which
// keeps the spans valid for the whole run. The number of books is different: the header declares
// six, and a seventh entry without a change there does not compile. That extern declaration also
// gives the table external linkage, which a const array at namespace scope would otherwise lack,
// so the header must stay included above.
const HelpBookEntry kHelpBooks[] = {
    {"Book 1 - General", "book1.hlp", kBook1General},
    {"Book 2 - Brelix Vyxon", "book2.hlp", kBook2BrelixVyxon},
    {"Book 3 - Orvex Ky Painter", "book3.hlp", kBook3OrvexKyPainter},
    {"Book 4 - Orvex Ky Composer", "book4.hlp", kBook4OrvexKyComposer},
    {"Book 5 - Image processing", "book5.hlp", kBook5Imageprocessing},
    {"Book 6 - Plug-ins", "book6.hlp", kBook6Plugins},
};

// These names become keys one level deeper than the books, and the header fixes their number at
// four. The rows of a family stand in the order of their titles, so a topic number cannot be taken
// from a row's position: in the Pictures family "Add Noise" is the third row but has topic 35, and
// the numbers 10 and 32 do not occur there, while the Glissade family starts at 1. When a filter
// is added, give its row an explicit number and leave the numbers of the other rows as they are.
const HelpBookEntry kPluginHelpFamilies[] = {
    {"Brelix Scallop", "scallop.hlp", kBrelixScallop},
    {"Brelix Palette Filters", "bxkypal.hlp", kBrelixPaletteFilters},
    {"Brelix Pictures Filters", "bxkypic.hlp", kBrelixPicturesFilters},
    {"Brelix Glissade", "glissade.hlp", kBrelixGlissade},
};

// These entries are plain pairs of string literals, without topics or a help file, so nothing here
// has to be freed or kept alive by hand. The header declares the array with two elements, so
// adding or removing a link means changing the bound there as well, or the build stops. A loop
// over the array can take its length from the type, since the declared bound is visible to whoever
// includes the header.
const WebLinkEntry kWebLinks[] = {
    {"Brelix Home Page", "https://brelix.invalid/"},
    {"Orvex Ky On-line Help", "https://brelix.invalid/orvexky/help/"},
};
