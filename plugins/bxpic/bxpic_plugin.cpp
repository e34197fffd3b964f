// The picture filter plug-in: its identity and its table of 34 filters with their help pages, parameters
// and options.
#include <initializer_list>
#include <string>

#include "picture/picture.h"
#include "plugins/bxpic/bxpic_filters.h"

namespace {

// One text serves both as the identity's name and as the default creator text of pictures. The
// test compares the loaded plug-in's name and the family of its filter records with the same
// words, so a change here has to be made there too.
constexpr const char* kFamily = "Brelix Picture Filters";

// One setting of a filter. The slot ties the row to the code: the filter's run function asks for
// the value by that number, as RunDisplace does with work.AbsInt(2) for "Displace Factor".
// Renumbering a row without its run function makes the filter read another setting.
struct ParameterDef {
  // Counted from 1 up to 10, with gaps allowed: Emboss uses 1, 2, 6, 7, 9 and 10.
  int slot;
  const char* name;
  // Kept as text in the form the user sees. Run functions that take a percentage divide by 100
  // themselves, so "50 %" stands for 50 and not for 0.5.
  const char* value;
  // Only the value 1 matters in this code, where it marks a colour and picks the colour step;
  // other kinds are passed on unread.
  int16_t kind;
  // Null leaves the choice to SetUpFilter. An entry names its own step when the general one does
  // not fit, as Bubble's "Transparency" does with "0.0 %".
  const char* step = nullptr;  // "0" for numbers, "0 0 0" for colours
};
// One switch of a filter. Entries that share a group are alternatives, and each such group starts
// with exactly one of them on; an entry alone in its group starts off. The run functions test
// alternatives in a fixed order and take the first that is on.
struct OptionDef {
  // Numbered apart from the parameters, so Scratch can have both a parameter 2 and an option 2. A
  // slot that no row defines holds -1 in the finished record.
  int slot;
  const char* name;
  int16_t on;
  int16_t group;
};
struct FilterDef {
  const char* name;
  // The bare file name; SetUpFilter puts the help folder in front of it.
  const char* page;
  // Not the position in the table: "16/9" stands at index 26 and has topic 0.
  int topic;
  FilterRunProc run;
  // An initializer_list does not own its elements. These stay valid because the braces that
  // initialise the table give the arrays behind them the table's own lifetime; a list assigned to
  // a field later would point at an array that is already gone.
  std::initializer_list<ParameterDef> parameters;
  std::initializer_list<OptionDef> options;
};

// The position of a row is the filter's index, handed out at registration and used again by
// SetUpFilter. A row inserted in the middle therefore shifts the index of those after it, and the
// test's list of names has to follow in the same order.
const FilterDef kFilters[] = {
    {"Emboss", "emboss.htm", 8, RunEmboss,
     {{1, "X Offset", "2", 5}, {2, "Y Offset", "2", 6}, {6, "Entry Color", "0 0 0", 1},
      {7, "Exit Color", "255 255 255", 1}, {9, "Middle Gray", "128", 14}, {10, "Threshold", "8", 14}},
     {{2, "Gray Scale", 1, 1}, {3, "Special", 0, 1}, {4, "Color", 0, 1}, {6, "Normal", 1, 2}, {7, "Gray", 0, 2},
      {8, "Black", 0, 2}}},
    {"Mosaic", "mosaic.htm", 18, RunMosaic,
     {{2, "X Size", "2", 5}, {3, "Y Size", "2", 6}, {5, "X Offset", "0", 5}, {6, "Y Offset", "0", 6}},
     {{6, "Based on middle pixel", 1, 1}, {7, "Based on custom pixel", 0, 1}, {8, "Based on box average", 0, 1}}},
    {"Vertical Flip", "vflip.htm", 31, RunVerticalFlip, {{3, "Y Step", "1", 12}}, {}},
    {"Horizontal Flip", "hflip.htm", 11, RunHorizontalFlip, {{2, "X Step", "1", 12}, {3, "Y Step", "1", 12}}, {}},
    {"Spherize", "spherize.htm", 28, RunSpherize,
     {{1, "X Center", "320", 5}, {2, "Y Center", "240", 6}, {3, "Round factor", "1", 10, "0.0"},
      {4, "Radius", "240", 5}, {5, "Clear Color", "0 0 0", 1}, {6, "X Rotation", "0.0", 10, "0.0"},
      {7, "Y Rotation", "0.0", 10, "0.0"}, {8, "Z Rotation", "0.0", 10, "0.0"}, {9, "X Rep.", "1.0", 15, "0.0"},
      {10, "Y Rep.", "1.0", 15, "0.0"}},
     {{2, "Clear Background", 1, 1}, {3, "Keep Background", 0, 1}, {6, "X Axis", 0, 2}, {7, "Y Axis", 1, 2},
      {8, "Z Axis", 0, 2}}},
    {"Bubble", "bubble.htm", 4, RunBubble,
     {{1, "Number", "10", 12}, {3, "Maximum Radius", "100", 5}, {4, "Round Factor", "1", 15},
      {6, "Red Factor", "1", 10, "0.0"}, {7, "Green Factor", "1", 10, "0.0"}, {8, "Blue Factor", "1.1", 10, "0.0"},
      {9, "Clear Color", "0 0 0", 1}, {10, "Transparency", "20 %", 11, "0.0 %"}},
     {{1, "Clear Background", 1, 1}, {2, "Keep Background", 0, 1}, {3, "Repeat", 0, 1}}},
    {"Interlace", "interlace.htm", 12, RunInterlace, {}, {{2, "Horizontal", 1, 1}, {3, "Vertical", 0, 1}}},
    {"Displace", "displace.htm", 6, RunDisplace, {{2, "Displace Factor", "5", 12}}, {}},
    {"Displace Mosaic", "displacemosaic.htm", 7, RunDisplaceMosaic,
     {{1, "Perturbation", "50 %", 11, "0 %"}, {3, "X Size", "7", 12}, {4, "Y Size", "7", 12}},
     {}},
    {"Flag", "flag.htm", 9, RunFlag,
     {{1, "X Amplitude", "15", 5}, {2, "Y Amplitude", "15", 6}, {3, "X Frequency", "1", 5}, {4, "Y Frequency", "1", 6},
      {5, "X Offset", "0", 5}, {6, "Y Offset", "0", 6}, {10, "Clear Color", "0 0 0", 1}},
     {{1, "Clear Background", 1, 1}, {2, "Keep Background", 0, 1}, {3, "Repeat", 0, 1}}},
    {"Scratch", "scratch.htm", 26, RunScratch,
     {{2, "Maximum Offset", "5", 5}, {5, "Clear Color", "0 0 0", 1}, {7, "Transparency", "50 %", 11, "0 %"}},
     {{1, "Horizontal", 1, 1}, {2, "Vertical", 0, 1}, {3, "Left Diagonal", 0, 1}, {4, "Right Diagonal", 0, 1},
      {6, "Clear Background", 1, 3}, {7, "Keep Background", 0, 3}, {9, "Solid", 1, 4}, {10, "Transparent", 0, 4}}},
    {"Zoom", "zoom.htm", 34, RunZoom,
     {{1, "X0", "0", 5}, {2, "Y0", "0", 6}, {3, "X1", "320", 5}, {4, "Y1", "240", 6}, {6, "Clear Color", "0 0 0", 1},
      {8, "Transparency", "50 %", 11, "0 %"}},
     {{2, "Clear Background", 1, 1}, {3, "Keep Background", 0, 1}, {6, "Solid", 1, 2}, {7, "Transparent", 0, 2},
      {9, "Use Extrapolation", 0, 3}}},
    {"Line Art", "lineart.htm", 16, RunLineArt,
     {{1, "X Offset", "2", 5}, {2, "Y Offset", "2", 6}, {4, "Gray Scale", "120", 14}, {6, "Entry Color", "0 0 0", 1},
      {7, "Exit Color", "255 255 255", 1}},
     {}},
    {"Motion Blur", "motionblur.htm", 19, RunMotionBlur,
     {{1, "n Loop", "10", 12}, {3, "X Speed (pixel/loop)", "-10", 0}, {4, "Y Speed (pixel/loop)", "0", 0},
      {6, "Clear Color", "0 0 0", 1}},
     {{2, "Clear Background", 1, 1}, {3, "Keep Background", 0, 1}}},
    {"Rotate", "rotate.htm", 25, RunRotate,
     {{1, "X Center", "320", 5}, {2, "Y Center", "240", 6}, {4, "Angle (degree)", "45", 10},
      {5, "Clear Color", "0 0 0", 1}, {7, "Ellipse X Center", "100", 5}, {8, "Ellipse Y Center", "100", 6},
      {9, "Ellipse Radius 1", "100", 5}, {10, "Ellipse Radius 2", "100", 6}},
     {{2, "Clear Background", 1, 2}, {3, "Keep Background", 0, 2}, {4, "Repeat", 0, 2}, {7, "Turn Box", 1, 4},
      {8, "Turn Ellipse", 0, 4}}},
    {"Twirl", "twirl.htm", 30, RunTwirl,
     {{2, "X Center", "320", 5}, {3, "Y Center", "240", 6}, {5, "Radius", "100", 5}, {6, "B-Radius", "200", 5},
      {8, "Angle", "45", 10}, {10, "Clear Color", "0 0 0", 1}},
     {{1, "Clear Background", 1, 3}, {2, "Keep Background", 0, 3}, {3, "Repeat", 0, 3}, {6, "Box", 1, 2},
      {7, "Circle", 0, 2}}},
    {"Wind", "wind.htm", 33, RunWind, {{2, "Quantity", "50 %", 11, "0 %"}, {3, "Maximum lenght", "15", 5}},
     {{1, "Horizontal", 1, 1}, {2, "Vertical", 0, 1}, {3, "Diagonal Right", 0, 1}, {4, "Diagonal Left", 0, 1}}},
    {"Blur", "blur.htm", 2, RunBlur, {{2, "n Loop", "1", 12}}, {}},
    {"Camera View", "cameraview.htm", 5, RunCameraView, {{2, "Color", "0 0 0", 1}},
     {{1, "Use Solid color", 1, 1}, {2, "Change Color", 0, 1}, {3, "Horizontal", 1, 2}, {4, "Vertical", 0, 2}}},
    {"Move", "move.htm", 20, RunMove,
     {{1, "X Offset", "100", 5}, {2, "Y Offset", "100", 6}, {4, "Clear Color", "0 0 0", 1},
      {6, "Transparency level", "50 %", 11, "0 %"}},
     {{2, "Clear Background", 1, 1}, {3, "Keep Background", 0, 1}, {4, "Repeat", 0, 3}, {6, "Solid Copy", 1, 2},
      {7, "Transparent", 0, 2}}},
    {"Range Wind", "rangewind.htm", 22, RunRangeWind,
     {{1, "Quantity", "50 %", 11, "0 %"}, {2, "Maximum lenght (pixel)", "15", 5}, {3, "Based Luminosity", "255", 14},
      {4, "Threshold", "32", 14}},
     {{1, "Horizontal", 1, 1}, {2, "Vertical", 0, 1}, {3, "Diagonal Right", 0, 1}, {4, "Diagonal Left", 0, 1}}},
    {"Light Wind", "lightwind.htm", 15, RunLightWind,
     {{2, "Quantity", "50 %", 11, "0 %"}, {3, "Maximum lenght (pixel)", "60", 5},
      {4, "Minimum lenght (pixel)", "0", 5}},
     {{1, "Horizontal", 1, 1}, {2, "Vertical", 0, 1}, {3, "Diagonal Right", 0, 1}, {4, "Diagonal Left", 0, 1}}},
    {"Title", "tile.htm", 29, RunTitle,
     {{1, "Width", "10", 5}, {2, "Height", "10", 6}, {3, "Max. X Offset", "5", 5}, {4, "Max. Y Offset", "5", 6},
      {6, "Clear Color", "0 0 0", 1}, {8, "Transparency Level", "50 %", 11, "0 %"}},
     {{2, "Clear Background", 1, 1}, {3, "Keep Background", 0, 1}, {6, "Solid", 1, 2}, {7, "Transparent", 0, 2},
      {9, "Random Transparency", 0, 3}}},
    {"Polar Coordinates", "polar.htm", 21, RunPolarCoordinates,
     {{2, "X Center", "320", 5}, {3, "Y Center", "240", 6}, {5, "Rotate Angle", "-90", 10},
      {7, "Clear Color", "0 0 0", 1}},
     {{1, "Draw Edges", 1, 1}, {2, "Keep Background", 0, 1}, {3, "Clear Background", 0, 1}, {4, "Repeat", 0, 1}}},
    {"Lazer", "lazer.htm", 13, RunLazer, {{2, "Transparency Level", "50 %", 11, "0 %"}},
     {{2, "Vertical", 1, 1}, {3, "Horizontal", 0, 1}}},
    {"Lazer Morph", "lazermorph.htm", 14, RunLazerMorph, {{2, "Transparency Level", "0 %", 11, "0 %"}},
     {{2, "Vertical", 1, 1}, {3, "Horizontal", 0, 1}}},
    {"16/9", "169.htm", 0, RunWidescreen,
     {{2, "X Proportion", "16", 12}, {3, "Y Proportion", "9", 12}, {5, "Color", "0 0 0", 1},
      {9, "Transparency", "50 %", 11, "0 %"}},
     {{3, "Stretch Picture", 1, 2}, {4, "Kill Edges", 0, 2}, {6, "Solid Bar", 1, 3}, {7, "Transparent Bar", 0, 3}}},
    {"Speed Zoom", "speedzomm.htm", 27, RunSpeedZoom,
     {{1, "Scale Factor", "0.5", 15}, {2, "n Step", "5", 12}, {4, "Clear Color", "0 0 0", 1}},
     {{2, "Clear Background", 1, 1}, {3, "Keep Background", 0, 1}, {4, "Repeat", 0, 1}}},
    {"Mirror", "mirror.htm", 17, RunMirror,
     {{2, "Mirror Position", "100", 5}, {5, "Red Factor", "1", 10, "0.0"}, {6, "Green Factor", "1", 10, "0.0"},
      {7, "Blue Factor", "1", 10, "0.0"}},
     {{1, "Vertical", 1, 1}, {2, "Horizontal", 0, 1}, {3, "First half", 1, 2}, {4, "Second half", 0, 2}}},
    {"Add Noise", "noise.htm", 35, RunAddNoise,
     {{1, "Percent", "25 %", 11, "0 %"}, {2, "Maximum Red", "128", 14}, {3, "Maximum Green", "128", 14},
      {4, "Maximum Blue", "128", 14}},
     {}},
    {"Add Dust", "dust.htm", 1, RunAddDust, {{2, "Percent", "50 %", 11, "0 %"}, {3, "Maximum Dust", "128", 14}},
     {{2, "Gray Scale", 1, 1}, {3, "Keep Color", 0, 1}}},
    {"Roll", "roll.htm", 24, RunRoll, {{2, "X Offset", "100", 5}, {3, "Y Offset", "100", 6}}, {}},
    {"Reverse Polar", "reversepolar.htm", 23, RunReversePolar,
     {{2, "X Center", "320", 5}, {3, "Y Center", "240", 6}, {5, "Rotate Angle", "-90", 10},
      {7, "Clear Color", "0 0 0", 1}},
     {{1, "Draw Edges", 1, 1}, {2, "Keep Background", 0, 1}, {3, "Clear Background", 0, 1}, {4, "Repeat", 0, 1}}},
    {"Brick", "brick.htm", 3, RunBrick, {{1, "X Size", "100", 5}, {2, "Y Size", "50", 6}, {4, "Dec Step", "0", 5}},
     {{2, "Horizontal", 1, 1}, {3, "Vertical", 0, 1}}},
};

// Describes one filter to the host: help page first, then parameters, then options. The index is
// not checked, so it must be one that RegisterBxPicFilters handed out, 0 to 33 for the present
// table.
int SetUpFilter(int index) {
  const FilterDef& filter = kFilters[index];
  // For Emboss this gives "plug-ins\bxkypic\emboss.htm". The folder's spelling is part of what the
  // test expects. The joined string is a temporary, so its characters last only until SetHelpPage
  // returns.
  SetHelpPage((std::string("plug-ins\\bxkypic\\") + filter.page).c_str(), filter.topic);
  for (const ParameterDef& p : filter.parameters) {
    // Bubble shows the three cases: slot 10 names "0.0 %" and keeps it, slot 9 is of kind 1 and
    // gets "0 0 0", slot 1 is of kind 12 and gets "0".
    const char* step = p.step ? p.step : (p.kind == 1 ? "0 0 0" : "0");
    // The step goes before the kind here, unlike in ParameterDef. Value and step are both plain
    // text, so the compiler would not notice if they changed places.
    DefineParameter(p.slot, p.name, p.value, step, p.kind, nullptr);
  }
  // A filter with an empty list, such as Vertical Flip, defines no option at all.
  for (const OptionDef& o : filter.options) DefineOption(o.slot, o.name, o.on, o.group);
  return 1;
}

// Hands over only names, run functions and indices. A filter's settings are described when
// SetUpFilter is called with its index.
int RegisterBxPicFilters() {
  // The count comes from the table itself, so a new row is registered without any change here.
  for (int i = 0; i < static_cast<int>(std::size(kFilters)); ++i)
    RegisterFilter(kFilters[i].name, kFilters[i].run, SetUpFilter, i);
  return 1;
}

// Pictures the filters make for their own work carry the plug-in's name.
const bool kCreatorSet = (CPicture::SetDefaultCreatorText(kFamily), true);

}  // namespace

// Carries the address of the registration function, so building this object registers nothing;
// that happens when the function is called through it.
const FilterPluginIdentity kFilterPluginIdentity = {kFamily, 1.0, RegisterBxPicFilters};
