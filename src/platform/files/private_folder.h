#pragma once

#include "platform/result.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zantor {

// Where the user's private files go when `folder` is where the program keeps them: `folder`
// itself, or the folder it leads to when it is a link the user made (the link is the user's, or
// the folder that holds it is), such as a home kept among the user's dotfiles. An error that
// names the folder when it belongs to another user, when the link is another user's, or when it
// is no folder; a folder that is not there yet is returned as it is, for the caller to make.
Result<std::string> usersOwnFolder(const std::string& folder);

// Takes group and other access away from a folder of the user's and from everything in it that
// is the user's (links are not followed, other file systems not entered): the settings and
// recorded keystrokes kept there are nobody else's to read.
void makePrivate(const std::string& folder);

// What makePrivate() would change: the first `limit` entries of the folder (itself included)
// that are the user's and open to group or others, in the order of the walk.
std::vector<std::string> othersCanReach(const std::string& folder, std::size_t limit);

} // namespace zantor
