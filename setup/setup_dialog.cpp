/*
 * Lets the user choose a folder, components and a help language, then runs the install script for
 * that choice. The constructor reads the script and keeps two results, the size of each component
 * and the refusals of each section; the handlers of the controls work from these to refresh the
 * sizes shown and the GO button. Install runs the chosen sections, gathers what failed, and leaves
 * the caller either a failure flag or the program to start. Section names link the script, the
 * refusals and the check boxes, so they must agree wherever they are spelled.
 */
#include "setup/setup_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <filesystem>

#include "platform/ui_hooks.h"
#include "setup/free_space.h"
#include "setup/setup_folders.h"
#include "setup/install_progress_dialog.h"
#include "setup/process_start.h"
#include "setup/setup_controls.h"
#include "setup/setup_icon.h"
#include "setup/setup_paths.h"
#include "setup/setup_shell.h"
#include "setup/setup_text.h"
#include "vyx/dialog_template.h"

namespace {

constexpr int kPanelWidth = 168;
constexpr int kPanelHeight = 319;
constexpr int kMaxFolderLength = 512;
// What the setup refuses of the medium is not always damage (an archive in a form it does not read, a name
// it does not write): the heading says only that it cannot be used.
constexpr const char* kUnusableMedium =
    "The setup cannot use all of the install medium: the components that need what follows cannot be installed.";

// A row gives id, kind, text, x, y, width, height and an optional style. Rows with id -1 are
// frames that the code does not look up. The hidden check boxes must stay in the table: the
// constructor and ApplyMode find them by id and use them without a null test.
constexpr DialogControl kControls[] = {
    {kCreditPanel, ControlKind::kText, "", 0, 0, 112, 223},
    {-1, ControlKind::kGroupBox, "Directory", 118, 4, 160, 30},
    {kFolderEdit, ControlKind::kEdit, "", 124, 16, 128, 12},
    {kBrowseButton, ControlKind::kButton, "...", 256, 16, 16, 12},
    {-1, ControlKind::kGroupBox, "Components", 118, 38, 160, 104},
    {kAllRadio, ControlKind::kRadio, "Install &all components", 124, 50, 100, 10},
    {kAllSize, ControlKind::kText, "", 226, 51, 48, 8},
    {kChooseRadio, ControlKind::kRadio, "&Choose components to install", 124, 62, 130, 10},
    {kProgramsCheck, ControlKind::kCheckBox, "&Programs", 136, 75, 80, 10},
    {kProgramsSize, ControlKind::kText, "", 226, 76, 48, 8},
    {kPluginsCheck, ControlKind::kCheckBox, "P&lug-ins", 136, 87, 80, 10},
    {kPluginsSize, ControlKind::kText, "", 226, 88, 48, 8},
    {kHelpCheck, ControlKind::kCheckBox, "&Help Files", 136, 99, 80, 10},
    {kHelpSize, ControlKind::kText, "", 226, 100, 48, 8},
    {kEnglishRadio, ControlKind::kRadio, "English", 148, 110, 44, 10},
    {kFrenchRadio, ControlKind::kRadio, "French", 194, 110, 44, 10},
    {kSamplesCheck, ControlKind::kCheckBox, "Sa&mples", 136, 124, 80, 10},
    {kSamplesSize, ControlKind::kText, "", 226, 125, 48, 8},
    {kSystemCheck, ControlKind::kCheckBox, "&System Files", 136, 136, 80, 10, kStyleHidden},
    {kGlimmetCheck, ControlKind::kCheckBox, "Glimmet", 136, 136, 80, 10, kStyleHidden},
    {kMandrelCheck, ControlKind::kCheckBox, "Mandrel", 136, 136, 80, 10, kStyleHidden},
    {kHiddenSize1, ControlKind::kText, "", 226, 136, 48, 8, kStyleHidden},
    {kHiddenSize2, ControlKind::kText, "", 226, 136, 48, 8, kStyleHidden},
    {kHiddenSize3, ControlKind::kText, "", 226, 136, 48, 8, kStyleHidden},
    {-1, ControlKind::kGroupBox, "Information", 118, 146, 160, 38},
    {kFreeSpaceLabel, ControlKind::kText, "Available space:", 124, 158, 100, 8},
    {kFreeSpace, ControlKind::kText, "", 226, 158, 48, 8},
    {kNeededLabel, ControlKind::kText, "Space needed", 124, 170, 100, 8},
    {kNeededSize, ControlKind::kText, "", 226, 170, 48, 8},
    {kStartCheck, ControlKind::kCheckBox, "S&tart Orvex Ky", 120, 190, 100, 10},
    {kGoButton, ControlKind::kButton, "&GO !", 118, 205, 38, 14},
    {kReadMeButton, ControlKind::kButton, "&Read me", 158, 205, 38, 14},
    {kLisezMoiButton, ControlKind::kButton, "&Lisez-moi...", 198, 205, 38, 14},
    {kCancelButton, ControlKind::kButton, "&Cancel", 238, 205, 40, 14},
};
constexpr DialogTemplate kTemplate = {"Orvex Ky - Setup", 284, 223, 0, "MS Sans Serif", 8, kControls};

// The component checks that GO reads, with the sections they install, in installation order.
constexpr int kComponentChecks[] = {kProgramsCheck, kPluginsCheck, kHelpCheck, kSamplesCheck,
                                    kSystemCheck,   kGlimmetCheck, kMandrelCheck};

struct CreditLine {
  const char* text;
  QRgb color;
};
constexpr QRgb kHeading = 0xFFFFFF;
constexpr QRgb kValue = 0xC4C4C4;
// The entry with the empty text ends the list, so a blank line in the credits has to be a single
// space.
constexpr CreditLine kCredits[] = {
    {"Brelix Orvex Ky", kHeading}, {"Release 1.0", kValue},   {" ", kValue},
    {"Design", kHeading},          {"Brelix", kValue},        {" ", kValue},
    {"Programming", kHeading},     {"The Orvex Ky team", kValue}, {" ", kValue},
    {"Artwork", kHeading},         {"Brelix studio", kValue}, {" ", kValue},
    {"On the web", kHeading},      {"brelix.example", kValue}, {"orvexky.brelix.example", kValue},
    {"", 0},
};

}  // namespace

QImage MakeCreditPanel() {
  QImage panel(kPanelWidth, kPanelHeight, QImage::Format_RGB32);
  for (int i = 0; i < kPanelHeight; ++i) {
    // The shifts are fixed-point factors of about 0.3 for green and 0.4 for blue, so the panel
    // runs from black at the top to (0, 95, 127) in its last row, 318: 318 * 19660 >> 16 is 95 and
    // 318 * 26214 >> 16 is 127.
    const QRgb color = qRgb(0, (i * 19660) >> 16, (i * 26214) >> 16);
    auto* row = reinterpret_cast<QRgb*>(panel.scanLine(i));
    std::fill(row, row + kPanelWidth, color);
  }
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(15);
  font.setBold(true);
  QPainter painter(&panel);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  int blockHeight = 0;
  for (const CreditLine* line = kCredits; line->text[0] != '\0'; ++line) blockHeight += metrics.height();
  // The heights are added up first so that the block of lines can be centred; the second pass then
  // moves down by the same height per line.
  int y = (kPanelHeight - blockHeight) / 2;
  for (const CreditLine* line = kCredits; line->text[0] != '\0'; ++line) {
    // The credit colours carry no alpha bits. QColor::fromRgb ignores alpha and gives an opaque
    // colour, so the text is visible.
    painter.setPen(QColor::fromRgb(line->color));
    painter.drawText(QRect(0, y, kPanelWidth, metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                     QString::fromUtf8(line->text));
    y += metrics.height();
  }
  return panel;
}

CSetupDlg::CSetupDlg(QWidget* parent, const std::string& setupFolder) : QDialog(parent), setupFolder_(setupFolder) {
  setWindowTitle(QString::fromUtf8(kTemplate.title));
  setWindowIcon(SetupIcon());
  // The controls are made here, so this has to come before the first FindControl. The size it
  // returns becomes the fixed size of the window.
  setFixedSize(BuildDialogControls(this, kTemplate, MakeSetupControl));
  if (auto* panel = qobject_cast<QLabel*>(FindControl(this, kCreditPanel))) {
    panel->setPixmap(QPixmap::fromImage(MakeCreditPanel()));
    panel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  }
  // Qt makes radio buttons with the same parent exclude one another. Without a group for each
  // pair, choosing a language could clear the choice between all components and some.
  for (const auto& pair : {std::pair{kAllRadio, kChooseRadio}, std::pair{kEnglishRadio, kFrenchRadio}}) {
    auto* group = new QButtonGroup(this);
    group->addButton(qobject_cast<QAbstractButton*>(FindControl(this, pair.first)));
    group->addButton(qobject_cast<QAbstractButton*>(FindControl(this, pair.second)));
  }

  // With an error code, exists() answers false instead of throwing, so a page that cannot be
  // looked up just leaves its button disabled.
  std::error_code error;
  FindControl(this, kReadMeButton)->setEnabled(std::filesystem::exists(JoinSetupPath(setupFolder_, "readme.htm"), error));
  FindControl(this, kLisezMoiButton)->setEnabled(std::filesystem::exists(JoinSetupPath(setupFolder_, "lisezmoi.htm"), error));

  if (!script_.ReadHeader(JoinSetupPath(setupFolder_, "orvexky.kst"))) {
    platform::Ui().MessageBox("Setup Error", "Cannot find file \"OrvexKy.kst\".", false, true, false);
  } else {
    // The index i serves both this list and sizes_, so the names must stand in the order of the
    // Component values. A swap of HELPFR and HELPEN, for instance, would show each language with
    // the other's size.
    const char* sections[kComponentCount] = {"PROGRAMS", "PLUGINS", "HELPFR", "HELPEN", "SAMPLES"};
    for (int i = 0; i < kComponentCount; ++i) sizes_[i] = script_.RunScriptSection(sections[i], ScriptMode::kSize, "");
    // What the setup cannot use of the medium is told before GO, which then installs only what can be
    // installed whole.
    DistinctLines all;
    for (const char* section : {"PROGRAMS", "HELPEN", "HELPFR", "PLUGINS", "SAMPLES", "Uninstall", "System"}) {
      std::vector<std::string> refused = script_.CheckSection(section);
      all.Add(refused);
      // Only a section with refusals gets an entry, so RefreshGo and ApplyMode can test for the
      // key alone. The lines are moved away here, which is why they are added to the common list
      // first.
      if (!refused.empty()) refusals_[section] = std::move(refused);
    }
    if (!all.Lines().empty())
      platform::Ui().MessageBox("Setup Error", FailureListText(kUnusableMedium, all.Lines()), false, true, false);
  }
  // Only one help language counts towards the total, English when it has a size, else French. With
  // programs 5000, plug-ins 1000, samples 200, English 300 and French 400, the total is 6500, not
  // 6900.
  std::uint64_t total = sizes_[kPrograms] + sizes_[kPlugins] + sizes_[kSamples];
  auto* english = qobject_cast<QAbstractButton*>(FindControl(this, kEnglishRadio));
  auto* french = qobject_cast<QAbstractButton*>(FindControl(this, kFrenchRadio));
  if (sizes_[kHelpEn] != 0) {
    english->setChecked(true);
    total += sizes_[kHelpEn];
  } else if (sizes_[kHelpFr] != 0) {
    french->setChecked(true);
    total += sizes_[kHelpFr];
  }
  // HelpSize reads the English radio button, so this must come after the language has been set
  // above.
  SetSizeText(kHelpSize, HelpSize());
  english->setEnabled(sizes_[kHelpEn] != 0);
  french->setEnabled(sizes_[kHelpFr] != 0);
  SetSizeText(kAllSize, total);
  SetSizeText(kProgramsSize, sizes_[kPrograms]);
  SetSizeText(kPluginsSize, sizes_[kPlugins]);
  SetSizeText(kSamplesSize, sizes_[kSamples]);
  // Every box starts ticked, except help when neither language has a size. The hidden boxes are
  // ticked too, but RefreshNeeded and ChosenSections do not read them.
  for (const int id : kComponentChecks)
    qobject_cast<QAbstractButton*>(FindControl(this, id))->setChecked(id != kHelpCheck || HelpSize() != 0);
  qobject_cast<QAbstractButton*>(FindControl(this, kStartCheck))->setChecked(true);

  auto* edit = qobject_cast<QLineEdit*>(FindControl(this, kFolderEdit));
  edit->setMaxLength(kMaxFolderLength);
  edit->setText(QString::fromStdString(DefaultInstallFolder("OrvexKy")));
  connect(edit, &QLineEdit::textChanged, this, [this] { RefreshFreeSpace(); });
  // The default folder was set before textChanged was connected, so the first refresh has to be
  // called directly.
  RefreshFreeSpace();

  auto button = [this](int id) { return qobject_cast<QAbstractButton*>(FindControl(this, id)); };
  // The product's own folder is added to the chosen one. Setting the text emits textChanged, which
  // also refreshes the free space; an empty answer leaves the folder as it was.
  connect(button(kBrowseButton), &QAbstractButton::clicked, this, [this, edit] {
    const std::string chosen = BrowseForFolder(this, "Select directory where to install Orvex Ky");
    if (!chosen.empty()) edit->setText(QString::fromStdString(JoinSetupPath(chosen, "OrvexKy")));
  });
  connect(button(kAllRadio), &QAbstractButton::clicked, this, [this] { ApplyMode(true); });
  connect(button(kChooseRadio), &QAbstractButton::clicked, this, [this] { ApplyMode(false); });
  for (const int id : kComponentChecks) connect(button(id), &QAbstractButton::clicked, this, [this] { RefreshNeeded(); });
  // The language changes the help size shown, not the space needed until another box is clicked.
  connect(english, &QAbstractButton::clicked, this, [this] {
    SetSizeText(kHelpSize, sizes_[kHelpEn]);
    RefreshGo();
  });
  connect(french, &QAbstractButton::clicked, this, [this] {
    SetSizeText(kHelpSize, sizes_[kHelpFr]);
    RefreshGo();
  });
  connect(button(kReadMeButton), &QAbstractButton::clicked, this, [this] { OpenPage("readme.htm"); });
  connect(button(kLisezMoiButton), &QAbstractButton::clicked, this, [this] { OpenPage("lisezmoi.htm"); });
  connect(button(kCancelButton), &QAbstractButton::clicked, this, [this] { QDialog::done(QDialog::Rejected); });
  connect(button(kGoButton), &QAbstractButton::clicked, this, [this] { Install(); });

  button(kAllRadio)->setChecked(true);
  // The handlers above listen to clicked, which setChecked does not emit. ApplyMode is therefore
  // called here, and through it the space needed and the GO button get their first state.
  ApplyMode(true);
}

// An id that is missing or is not a button counts as unchecked.
bool CSetupDlg::Checked(int id) const {
  const auto* check = qobject_cast<const QAbstractButton*>(FindControl(this, id));
  return check != nullptr && check->isChecked();
}

void CSetupDlg::SetText(int id, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(FindControl(this, id))) label->setText(text);
}

void CSetupDlg::SetSizeText(int id, std::uint64_t bytes) {
  SetText(id, QString::fromStdString(FormatSetupByteSize(static_cast<std::int64_t>(bytes), false)));
}

// Anything but a checked English button means French, as in ChosenSections, so the size and the
// section installed stay in step.
std::uint64_t CSetupDlg::HelpSize() const { return Checked(kEnglishRadio) ? sizes_[kHelpEn] : sizes_[kHelpFr]; }

void CSetupDlg::RefreshFreeSpace() {
  const std::string folder = qobject_cast<QLineEdit*>(FindControl(this, kFolderEdit))->text().toStdString();
  const std::int64_t kb = GetFreeSpaceKB(folder);
  SetText(kFreeSpace, kb < 0 ? QStringLiteral("-1") : QString::fromStdString(FormatSetupByteSize(kb * 1024, false)));
  SetText(kFreeSpaceLabel, QStringLiteral("Available space on %1:").arg(QString::fromStdString(VolumeOf(folder))));
}

// In "all" mode the boxes are ignored and just the language matters. Otherwise the ticked
// components are added: programs 5000 and help 300 alone give 5300. It ends with RefreshGo,
// because whatever changes the selection of components can also change whether it may be
// installed.
void CSetupDlg::RefreshNeeded() {
  std::uint64_t needed = 0;
  if (modeAll_) {
    needed = sizes_[kPrograms] + sizes_[kPlugins] + HelpSize() + sizes_[kSamples];
  } else {
    if (Checked(kProgramsCheck)) needed += sizes_[kPrograms];
    if (Checked(kPluginsCheck)) needed += sizes_[kPlugins];
    if (Checked(kHelpCheck)) needed += HelpSize();
    if (Checked(kSamplesCheck)) needed += sizes_[kSamples];
  }
  SetSizeText(kNeededSize, needed);
  RefreshGo();
}

// The list keeps the order of this table and names one help section, that of the chosen language.
// In "all" mode each row is taken whatever its box says. A tick counts even on a box that
// ApplyMode has disabled, since Checked looks at the tick alone.
std::vector<std::string> CSetupDlg::ChosenSections() const {
  const std::pair<const char*, int> order[] = {{"PROGRAMS", kProgramsCheck},
                                               {Checked(kEnglishRadio) ? "HELPEN" : "HELPFR", kHelpCheck},
                                               {"PLUGINS", kPluginsCheck},
                                               {"SAMPLES", kSamplesCheck}};
  std::vector<std::string> sections;
  for (const auto& [section, check] : order)
    if (modeAll_ || Checked(check)) sections.push_back(section);
  return sections;
}

// Uninstall and System join every choice, so a refusal in either of them keeps GO disabled
// whatever is ticked. The list serves the refusal checks; Install hands RunInstallation the result
// of ChosenSections instead.
std::vector<std::string> CSetupDlg::SectionsToRun() const {
  std::vector<std::string> sections = ChosenSections();
  sections.insert(sections.end(), {"Uninstall", "System"});
  return sections;
}

std::vector<std::string> CSetupDlg::RefusalsOfChoice() const {
  DistinctLines refusals;
  for (const std::string& section : SectionsToRun())
    if (const auto found = refusals_.find(section); found != refusals_.end()) refusals.Add(found->second);
  return refusals.Lines();
}

// One refused section is enough to disable GO. If only SAMPLES is refused, GO is disabled in "all"
// mode and becomes enabled when the user switches to choosing and unticks Samples.
void CSetupDlg::RefreshGo() {
  const std::vector<std::string> sections = SectionsToRun();
  const bool refused = std::any_of(sections.begin(), sections.end(),
                                   [this](const std::string& section) { return refusals_.contains(section); });
  FindControl(this, kGoButton)->setEnabled(!refused);
}

void CSetupDlg::ApplyMode(bool all) {
  // The mode is stored before RefreshNeeded runs below, since both the space needed and the
  // sections checked for GO depend on it.
  modeAll_ = all;
  // A component whose archive the setup refuses can be left out even when nothing of it can be counted.
  const auto offered = [this](Component component, const char* section) {
    return sizes_[component] != 0 || refusals_.contains(section);
  };
  const bool programs = offered(kPrograms, "PROGRAMS");
  const bool plugins = offered(kPlugins, "PLUGINS");
  const bool help = offered(kHelpFr, "HELPFR") || offered(kHelpEn, "HELPEN");
  const bool samples = offered(kSamples, "SAMPLES");
  const std::pair<int, bool> rows[] = {
      {kProgramsCheck, programs}, {kProgramsSize, programs}, {kPluginsCheck, plugins}, {kPluginsSize, plugins},
      {kHelpCheck, help},         {kHelpSize, help},         {kSamplesCheck, samples}, {kSamplesSize, samples},
      {kSystemCheck, false},      {kGlimmetCheck, false},    {kMandrelCheck, false},
  };
  // In "all" mode every row here is disabled, and the last three stay disabled in both modes. The
  // language buttons are not among the rows: the constructor enables them by size, and they stay
  // usable in both modes because the language matters in both.
  for (const auto& [id, enabledWhenChosen] : rows) FindControl(this, id)->setEnabled(!all && enabledWhenChosen);
  RefreshNeeded();
}

void CSetupDlg::OpenPage(const char* name) {
  const std::string page = JoinSetupPath(setupFolder_, name);
  std::error_code error;
  // The file is looked up again at the click, as the button's state dates from the opening of the
  // dialog.
  if (std::filesystem::exists(page, error)) OpenSetupPage(page.c_str());
}

// Ignoring the event keeps a close request from the window system from ending the dialog; Cancel
// and Install end it through QDialog::done.
void CSetupDlg::closeEvent(QCloseEvent* event) { event->ignore(); }

void CSetupDlg::Install() {
  // The choice is checked again before anything is written. Returning here leaves the dialog open,
  // so the user can still change the components or cancel.
  if (const std::vector<std::string> refusals = RefusalsOfChoice(); !refusals.empty()) {
    platform::Ui().MessageBox("Setup Error", FailureListText(kUnusableMedium, refusals), false, true, false);
    return;
  }
  hide();
  if (QWidget* splash = parentWidget()) {
    splash->raise();
    // repaint() draws at once instead of waiting for the event loop, which this handler does not
    // return to until the installation is over.
    splash->repaint();
  }
  const std::string folder = qobject_cast<QLineEdit*>(FindControl(this, kFolderEdit))->text().toStdString();
  {
    // The inner block destroys the progress window before a failure box can appear. The window
    // belongs to the splash, as this dialog is hidden by now.
    CInstallProgressDlg progress(parentWidget());
    progress.show();
    script_.RunInstallation(ChosenSections(), folder, ShowInstallProgress);
  }
  // An installation that failed in part is told, and what it left is not started as if it were whole.
  std::vector<std::string> failures = script_.Failures();
  const std::vector<std::string> chosen = ChosenSections();
  // The program is checked only when PROGRAMS was among the sections; installing just the help
  // files must not fail for want of a program.
  const bool programInstalled = std::find(chosen.begin(), chosen.end(), "PROGRAMS") != chosen.end();
  if (programInstalled) {
    // A medium whose archive does not hold the program where the script expects it, or holds it without a
    // mode that lets it run, installs something that cannot start.
    const std::string program = script_.InstalledProgram();
    if (program.empty())
      failures.push_back("The install script names no program to install.");
    else if (const std::string why = WhyProgramCannotRun(program); !why.empty())
      failures.push_back("The program " + program + " cannot be run once installed: " + why +
                         ". The install medium does not hold it where the install script expects it, or not as a program.");
  }
  // The flag covers both the script's failures and a program that cannot run. When it is set,
  // programToStart_ is not assigned, so the two outcomes exclude each other.
  installationFailed_ = !failures.empty();
  if (installationFailed_) {
    platform::Ui().MessageBox("Setup Error", FailureListText("Some parts of Orvex Ky could not be installed:", failures),
                              false, true, false);
  } else if (programInstalled && Checked(kStartCheck)) {
    programToStart_ = script_.InstalledProgram();
  }
  // The dialog ends as accepted even after a failure. Accepted only says that an installation was
  // run, so the caller has to ask InstallationFailed before it goes on to the program.
  QDialog::done(QDialog::Accepted);
}
