/*
 * Defines Mode with kFirst, so it cannot join second/case.h in one translation unit.
 */
#pragma once

enum class Mode : int { kFirst };
