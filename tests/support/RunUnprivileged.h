#pragma once
// Runs a piece of a test as an unprivileged user, for tests that run as root (whom file modes do not stop)
// and check what a read-only or unreadable file does.
// Usage:
//   std::filesystem::path folder = ...;  // made reachable: GiveToUnprivilegedUser(folder)
//   std::optional<std::string> out = RunUnprivileged([&] { return std::string(Open(folder) ? "y" : "n"); });
//   if (!out) GTEST_SKIP() << "cannot drop root's privileges here";

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// The user and group nobody.
constexpr uid_t kUnprivilegedId = 65534;

// Runs `work` in a forked child whose user and group are kUnprivilegedId, and returns what it returned; when
// the process is not root, `work` runs in a forked child unchanged. nullopt when the child could not give up
// root's privileges; throws when `work` threw or the child died.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& work);

// Hands `path` and everything under it to kUnprivilegedId, so that the modes set on them are what counts.
void GiveToUnprivilegedUser(const std::filesystem::path& path);
