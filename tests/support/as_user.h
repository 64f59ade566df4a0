#pragma once
// Runs a check as another user in a child process, for the tests of what a
// user without root's rights may do: root reads and writes whatever the
// permission bits say, so a refusal can only be seen from another user.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kilovue::testing {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;

// Why a check cannot run as user uid here (only root may become another
// user), or nothing when it can.
std::optional<std::string> CannotRunAs(uid_t uid);

// Runs check as user uid with group gid and the supplementary groups: in a
// forked child when the tests run as root, in this process when they
// already run as uid. check returns an empty text when all went as
// expected, else what failed; so does RunAs, which adds what went wrong on
// the way (the fork, the change of user, the child's end).
std::string RunAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                  const std::function<std::string()>& check);

}  // namespace kilovue::testing
