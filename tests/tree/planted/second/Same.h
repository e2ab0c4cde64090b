/*
 * Derives a final Twice from an empty Base, unlike first/Same.h.
 */
#pragma once

struct Base {};

struct Twice final : Base {};
