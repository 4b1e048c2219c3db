#pragma once
// A tag save killed by SIGKILL at one step of its file work: the test binary starts itself again
// as a child that saves kKilledSaveEdit for the track "song" of a library on disk and raises
// SIGKILL the `nth` time the file work reaches `step`. What the next start finds is the test's.
//
// A test binary that uses it hands its arguments to runKilledSaveChild first thing in main().

#include <QString>
#include <optional>

#include "core/storage/app_folders.h"
#include "features/library/tag_edit/track_edit.h"

namespace qlm::test {

/// The edit the child saves.
TrackEdit killedSaveEdit();

/// The data rows of a killed save, columns "step" (QString), "nth" (int) and "replaced" (bool,
/// whether the new file is in place when the child dies): every step of the file work.
void addKilledSaveRows();

/// Runs the save in a child on the library of `folders` and waits for it to die. False, with a
/// warning that says why, when it ended otherwise (never reached the step, failed, crashed).
bool saveAndKill(const AppFolders& folders, const QString& step, int nth);

/// In main(): when this process is the child that saveAndKill started, runs the save and returns
/// the exit code (3: the step never came, 4: the save failed); otherwise nothing.
std::optional<int> runKilledSaveChild(int argc, char** argv);

}  // namespace qlm::test
