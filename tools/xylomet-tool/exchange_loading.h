#pragma once
// Tucson (.rwl) and Heidelberg (.fh) files as projects for the tool: series without pictures.
#include <QString>
#include <memory>

#include "app/data/records.h"
#include "app/dating/exchange_text.h"

bool IsExchangeFile(const QString& fileName);

// The file's series, or nullopt after printing the problem; warnings are printed and reading
// goes on.
std::optional<ExchangeReadResult> ReadExchangeForTool(const QString& fileName);

// nullptr after printing the problem.
std::unique_ptr<TProject> LoadExchangeFileForTool(const QString& fileName);
