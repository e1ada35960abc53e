#pragma once

#include "Database.h"

#include <filesystem>

namespace devserver {

// Fills a newly created database from the seed file (categories, benefits, accounts, visitor
// codes, company domain). Throws std::runtime_error naming the first problem in the file.
void seedDatabase(Database &db, const std::filesystem::path &seedFile);

// Adds the generated benefits 1..count that are not there yet, all in one category of their own
// (created with the first of them), so that the whole load reaches the list both as all benefits
// and as one category. The same count always gives the same records, so load measurements are
// repeatable.
void ensureGeneratedBenefits(Database &db, int count);

// First id of generated benefits; seed files keep their ids below it.
inline constexpr std::int64_t firstGeneratedBenefitId = 100001;
// The category of the generated benefits, shown after every seeded one; seed ids never reach it.
inline constexpr std::int64_t generatedCategoryId = firstGeneratedBenefitId;

} // namespace devserver
