// The companion image runtime: one instance that keeps named variables, opens a procedure library file
// and runs its three procedures on the file named by GreltNomFichier: information (the variable then
// holds "WORD width height bits"), load (GreltHandle holds a bitmap handle of the runtime's table, 0 when
// the file cannot be read) and reset.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "include/progress_ops.h"
#include "picture/picture.h"

// The first line of a procedure library file; each further line "PROCEDURE <name>" declares one.
inline constexpr const char* kLibrarySignature = "GRELT2 WDL 1";

class CWdRuntime {
 public:
  // Runs one command text and gives its answer. Accepted commands, verbs possibly followed by blanks:
  //   BIBLI,disque,<library path>   opens the library (the path is everything after "disque,")
  //   PROJET,<project>              names the project; needs an open library
  //   AFFICHE,<name>=<value>        sets a variable; the value is everything after the first '='
  //   EXECUTE,<procedure>           runs a procedure the library declares
  //   RECUPERE,<name>               answers the variable's value
  // Any other text is refused (false, answer "ERR").
  bool Run(const std::string& command, std::string* answer);
  // Clears the variables, the library and every bitmap.
  void Reset();

  // A decoded picture and the rows from its top that hold decoded pixels (the rows below are black).
  struct Decoded {
    std::unique_ptr<CPicture> picture;
    int heldRows = 0;
  };
  const Decoded* Bitmap(intptr_t handle) const;
  bool DeleteBitmap(intptr_t handle);
  // Gives the bitmap's pixel block away (see CPicture::ReleasePixels); the bitmap keeps its description and
  // alpha plane until it is deleted. Null for a handle that is not live or whose block is given already.
  MallocBlock TakePixels(intptr_t handle);
  // The progress table the loads report to from now on (null for none); its Step answering 0 stops a load,
  // which then gives no bitmap.
  void SetProgress(ProgressOps* progress) { progress_ = progress; }
  std::string Variable(const std::string& name) const;

 private:
  bool OpenLibrary(const std::string& path);
  bool Execute(const std::string& procedure);

  std::set<std::string> procedures_;
  std::string project_;
  std::map<std::string, std::string> variables_;
  std::map<intptr_t, Decoded> bitmaps_;
  intptr_t nextHandle_ = 1;
  ProgressOps* progress_ = nullptr;
};
