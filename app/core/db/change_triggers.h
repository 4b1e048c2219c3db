#pragma once
// Temporary triggers on one connection that report every inserted, updated and deleted row to the
// connection's change record (DbConnection::noteChange), so that each commit knows which records
// changed whoever wrote them. A track update that changes only `lastPlayedProgress` is reported as
// a change outside the listed fields; an update that changes nothing is not reported.

namespace qlm {

class DbConnection;

void installChangeTriggers(DbConnection& connection);

}  // namespace qlm
