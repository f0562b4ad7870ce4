#include "screens/search/SearchCategoryViewController.h"
