export const companions = {};
