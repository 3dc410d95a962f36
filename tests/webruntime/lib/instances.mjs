// Test hook: records every LumifrostPlayer the page creates in window.__lumifrostPlayers,
// since the start-up script keeps its instance in a local variable.
export async function recordPlayers(page) {
   await page.addInitScript(() => {
      const instances = [];
      let wrapped;
      Object.defineProperty(window, '__lumifrostPlayers', { value: instances });
      Object.defineProperty(window, 'LumifrostPlayer', {
         configurable: true,
         get() {
            return wrapped;
         },
         set(constructor) {
            wrapped = new Proxy(constructor, {
               construct(target, args, newTarget) {
                  const instance = Reflect.construct(target, args, newTarget);
                  instances.push(instance);
                  return instance;
               },
            });
         },
      });
   });
}
