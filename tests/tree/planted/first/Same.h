/*
 * Defines Twice with a nested Inner, so it clashes with second/Same.h.
 */
#pragma once

class Declared;

class Twice {
 public:
  struct Inner {
    int value;
  };
};
